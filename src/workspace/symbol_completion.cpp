/*
 * Runs symbol completion as a small state machine over the editor. Run calls Begin to take the
 * caret and the word there as both prefix and candidate, calls Up once, then hands this object to
 * the host's dialog, whose keys call Up, Down, Home, Enter or Escape. Each search starts next to
 * Position, the start of the last word found, so repeated Up or Down steps walk outward through
 * the matches. Finished records whether Enter or Escape has run.
 */
#include "workspace/symbol_completion.h"

#include "editor/editor_helpers.h"
#include "editor/editor_search.h"
#include "editor/text_editor.h"
#include "workspace/command_router.h"

namespace corvid {

TSymbolCompletion::TSymbolCompletion(TTextEditor& editor, TTextEditorHighlightWordHelper& highlight,
                                     const TWorkspaceHost& host)
    : Editor(editor), Highlight(highlight), Host(host) {}

void TSymbolCompletion::Run() {
    Host.Status.ShowStatus("Symbol Completion");
    Begin();
    Up();
    Host.Dialogs.ShowSymbolCompletion(*this);
    // Finished is still false only when the dialog closed without Enter or Escape, so the
    // highlight is cleared and the cancel reported here.
    if (!Finished)
        Escape();
}

void TSymbolCompletion::Begin() {
    Finished = false;
    Position = {Editor.CaretLine(), Editor.CaretColumn()};
    Prefix = Editor.WordAt(Position.Line, Position.Column);
    CandidateText = Prefix;
}

// Backwards from the column before, so the word at the caret itself is passed over; at the
// start of a line that continues at the end of the line above.
void TSymbolCompletion::Up() {
    SearchFrom(Position.Line, Position.Column - 1, foBackwards | foStartOfWord);
}

void TSymbolCompletion::Down() {
    // One column past the last find, so the word found last is not found again.
    SearchFrom(Position.Line, Position.Column + 1, foStartOfWord);
}

void TSymbolCompletion::SearchFrom(int line, int column, unsigned options) {
    const auto found = FindInDocument(Editor.File(), Prefix, line, column, options, {});
    // With no further match, Position and CandidateText stay, and the popup keeps the last word
    // found.
    if (!found)
        return;
    Position = {found->Line, found->Column};
    CandidateText = Editor.WordAt(found->Line, found->Column);
    Highlight.ShowRange(found->Line, found->Column, static_cast<int>(CandidateText.size()));
}

void TSymbolCompletion::Home() {
    Highlight.Hide();
    Begin();
}

void TSymbolCompletion::Enter() {
    if (!Editor.Options().Modifiable)
        return Escape();
    Finished = true;
    const int line = Editor.CaretLine();
    const auto word = Editor.WordBounds(line, Editor.CaretColumn());
    // The word completing itself changes nothing, not even the modified flag.
    if (word && CandidateText != Editor.WordAt(line, word->Start)) {
        Editor.Updating([&] {
            Editor.InUndoGroup([&] {
                Editor.DeleteText(line, word->Start, word->End - word->Start);
                Editor.InsertText(CandidateText, line, word->Start);
                // The caret ends after the inserted word: a word starting at column 4 replaced by
                // "counter" (7 characters) leaves it at column 11.
                Editor.PlaceCaret(line, word->Start + static_cast<int>(CandidateText.size()));
            });
        });
    }
    Highlight.Hide();
    Host.Status.ShowStatus("Symbol Completed");
}

void TSymbolCompletion::Escape() {
    Finished = true;
    Highlight.Hide();
    Host.Status.ShowStatus("Symbol Completion Canceled");
}

void TSymbolCompletion::BindCommands(TCommandRouter& router) {
    router.Bind("Editor.SymbolCompletion", [this] { Run(); });
}

} // namespace corvid
