/*
 * Carries out the Search menu on one editor: Find, Search Again, Replace, Incremental Search and
 * Go to Line. Find and Replace fill forms kept between uses through the host's dialogs, remember
 * the accepted texts, and then run Search or ReplaceAll. Both of these take option bits, selection
 * bounds and a start position before moving the caret, show the match with the highlight helper
 * and end with a status line. TIncrementalSearch keeps an origin and a current position and
 * searches again from the origin on every text change. BindCommands maps command names onto these
 * methods.
 */
#include "workspace/search_commands.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "foundation/text_fields.h"
#include "workspace/command_router.h"

#include <algorithm>

namespace corvid {

namespace {

// ASCII-only case mapping; every other byte is left unchanged. ReplacementForMatch uses it to
// compare and convert.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Converts sizes to the int columns and lengths the editor works in.
int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

// Regular Expressions sets the foWildcards bit. FromTop has no bit: StartPosition handles it.
unsigned TSearchBoxes::Flags() const {
    unsigned flags = 0;
    if (CaseSensitive)
        flags |= foCaseSensitive;
    if (SelectedText)
        flags |= foSelectedText;
    if (Backwards)
        flags |= foBackwards;
    if (StartOfWord)
        flags |= foStartOfWord;
    if (EndOfWord)
        flags |= foEndOfWord;
    if (RegularExpressions)
        flags |= foWildcards;
    return flags;
}

// Linear search, so each text is stored once in first-accepted order, an empty text included.
void RememberText(std::vector<std::string>& history, const std::string& text) {
    if (std::find(history.begin(), history.end(), text) == history.end())
        history.push_back(text);
}

// Upper case is tested first. With find "ldaa" and replacement "ldab", "LDAA" gives "LDAB", "ldaa"
// gives "ldab" and "Ldaa" keeps "ldab". A find text without letters, such as "#1", equals its
// upper case, so replacement "x" becomes "X".
std::string ReplacementForMatch(const std::string& findText, const std::string& replacement,
                                std::string_view matched) {
    if (matched == UpperCase(findText))
        return UpperCase(replacement);
    if (matched == LowerCase(findText))
        return LowerCase(replacement);
    return replacement;
}

// ---- Incremental Search ------------------------------------------------------------------

TIncrementalSearch::TIncrementalSearch(TTextEditor& editor,
                                       TTextEditorHighlightWordHelper& highlight,
                                       const TWorkspaceHost& host)
    : Editor(editor), Highlight(highlight), Host(host) {}

void TIncrementalSearch::Begin() {
    // Origin is fixed for the whole dialog; Position is where Next continues from.
    Origin = Position = {Editor.CaretLine(), Editor.CaretColumn()};
    Text.clear();
    CaptionText = "Incremental Search";
}

void TIncrementalSearch::SetText(const std::string& text) {
    Text = text;
    // An emptied text returns the caret to the origin and clears the highlight and the "[Found]"
    // caption.
    if (Text.empty()) {
        CaptionText = "Incremental Search";
        Highlight.Hide();
        MoveTo(Origin);
        return;
    }
    // Every change searches from the origin, not from the last match, so a failed search returns
    // the caret to the origin.
    if (!SearchFrom(Origin))
        MoveTo(Origin);
}

void TIncrementalSearch::Next() {
    // One column past the current match, so the same match is not found again.
    if (!Text.empty())
        SearchFrom({Position.Line, Position.Column + 1});
}

bool TIncrementalSearch::SearchFrom(TTextPosition start) {
    // Flags 0 and no bounds: the whole document with no option bits set.
    const auto found = FindInDocument(Editor.File(), Text, start.Line, start.Column, 0, {});
    if (!found) {
        CaptionText = "Incremental Search [Not Found]";
        Highlight.Hide();
        Host.Status.ShowStatus(Quoted(Text) + " Not Found");
        return false;
    }
    CaptionText = "Incremental Search [Found]";
    MoveTo({found->Line, found->Column});
    Highlight.ShowRange(found->Line, found->Column, found->Length);
    // After the caret moved, so that nothing the move reports covers it.
    Host.Status.ShowStatus("Found " + Quoted(Text));
    return true;
}

void TIncrementalSearch::MoveTo(TTextPosition position) {
    // Position is updated together with the caret, so Next always continues from the caret that is
    // shown.
    Position = position;
    Editor.MoveCaret(position.Line, position.Column);
    Editor.ScrollToCaret();
}

// ---- The Search menu ---------------------------------------------------------------------

TSearchCommands::TSearchCommands(TTextEditor& editor, TTextEditorHighlightWordHelper& highlight,
                                 const TWorkspaceHost& host)
    : Editor(editor), Highlight(highlight), Host(host), Incremental(editor, highlight, host) {}

void TSearchCommands::Find() {
    OfferSelection(FindContents.Boxes);
    if (!Host.Dialogs.AskFind(FindContents)) {
        Host.Status.ShowStatus("Find Canceled");
        return;
    }
    RememberText(FindContents.History, FindContents.Text);
    Search();
}

// With a selection the search keeps to it and starts at its top.
void TSearchCommands::OfferSelection(TSearchBoxes& boxes) const {
    // Evaluated each time the dialog opens: a selection ticks From Top, so the search begins at
    // the selection's top.
    boxes.SelectedText = Editor.HasSelection();
    if (boxes.SelectedText)
        boxes.FromTop = true;
}

void TSearchCommands::SearchAgain() {
    // Search Again leaves From Top alone and only follows whether a selection exists now.
    FindContents.Boxes.SelectedText = Editor.HasSelection();
    Search();
}

std::optional<TFindBounds> TSearchCommands::SelectionBounds(const TSearchBoxes& boxes) const {
    // Bounds need both the box ticked and a selection present.
    if (!boxes.SelectedText || !Editor.HasSelection())
        return std::nullopt;
    return TFindBounds{Editor.Selection().Upper(), Editor.Selection().Lower()};
}

TTextPosition TSearchCommands::StartPosition(TSearchBoxes& boxes) const {
    // From Top is cleared even when it is disabled by Backwards, so it never carries over to a
    // later search.
    if (boxes.FromTop) {
        boxes.FromTop = false;
        if (boxes.FromTopEnabled()) {
            const TTextPosition top = boxes.SelectedText && Editor.HasSelection()
                                          ? Editor.Selection().Upper()
                                          : TTextPosition{0, 0};
            Editor.MoveCaret(top.Line, top.Column);
            return top;
        }
    }
    return {Editor.CaretLine(), Editor.CaretColumn()};
}

void TSearchCommands::Search() {
    const std::string& text = FindContents.Text;
    TSearchBoxes& boxes = FindContents.Boxes;
    const unsigned flags = boxes.Flags();
    // Taken before the caret moves: without persistent blocks a move drops the selection.
    const std::optional<TFindBounds> bounds = SelectionBounds(boxes);
    const TTextPosition start = StartPosition(boxes);
    // The old highlight goes first, so a failed search shows none.
    Highlight.Hide();
    const auto found = FindInDocument(Editor.File(), text, start.Line, start.Column, flags, bounds);
    if (!found) {
        Host.Status.ShowStatus(Quoted(text) + " Not Found");
        return;
    }
    // Forward search leaves the caret after the match and backward search leaves it at the match
    // start, so the next Search Again moves past it. For a match at column 4 of length 3, the
    // caret goes to 7 forward and 4 backward.
    const int column = boxes.Backwards ? found->Column : found->Column + found->Length;
    Editor.MoveCaret(found->Line, column);
    Highlight.ShowRange(found->Line, found->Column, found->Length);
    Host.Status.ShowStatus("Found " + Quoted(text));
}

void TSearchCommands::Replace() {
    OfferSelection(ReplaceContents.Boxes);
    if (!Host.Dialogs.AskReplace(ReplaceContents)) {
        Host.Status.ShowStatus("Replace Canceled");
        return;
    }
    RememberText(ReplaceContents.History, ReplaceContents.Text);
    RememberText(ReplaceContents.ReplacementHistory, ReplaceContents.Replacement);
    ReplaceAll();
}

// Each match from the start on is offered, or after All replaced without asking, once: the
// search goes on after the inserted text, so a replacement that contains the find text is
// never searched again, and an empty match moves the search one column on.
void TSearchCommands::ReplaceAll() {
    const std::string find = ReplaceContents.Text;
    const std::string replacement = ReplaceContents.Replacement;
    TSearchBoxes& boxes = ReplaceContents.Boxes;
    // An empty find text is reported as not found without searching or asking.
    if (find.empty()) {
        Host.Status.ShowStatus(Quoted(find) + " Not Found");
        return;
    }
    const bool backwards = boxes.Backwards;
    const unsigned flags = boxes.Flags();
    // Not const: the lower bound's column follows length changes on its line.
    std::optional<TFindBounds> bounds = SelectionBounds(boxes);
    TTextPosition position = StartPosition(boxes);
    const std::string question = "Replace this occurrence of " + Quoted(find) + "?";
    int count = 0;
    bool anyFound = false;
    const auto report = [&] {
        return Quoted(find) + " Replaced With " + Quoted(replacement) + " " +
               std::to_string(count) + " Time(s)";
    };
    const auto next = [&] {
        return FindInDocument(Editor.File(), find, position.Line, position.Column, flags, bounds);
    };
    // After a No, a forward search goes on past the match, at least one column for an empty match.
    // For a match at column 5 of length 3, that is column 8. A backward search goes on from the
    // match's column, one further back for an empty match.
    const auto skip = [&](const TFindResult& match) {
        if (backwards)
            position = {match.Line, match.Column - (match.Length == 0 ? 1 : 0)};
        else
            position = {match.Line, match.Column + std::max(match.Length, 1)};
    };
    const auto replaceMatch = [&](const TFindResult& match) {
        // The matched text is read before replacing, because case matching compares it with the
        // find text.
        const std::string matched(
            Editor.File()
                .LineText(match.Line)
                .substr(static_cast<size_t>(match.Column), static_cast<size_t>(match.Length)));
        const std::string text = ReplaceContents.MatchSourceCase
                                     ? ReplacementForMatch(find, replacement, matched)
                                     : replacement;
        Editor.ReplaceText(match.Line, match.Column, text, match.Length);
        Highlight.Hide();
        // Keeps the selection's end on the same text. With the lower bound at column 20, replacing
        // "ab" with "abcd" at column 5 on that line moves it to 22.
        if (bounds && match.Line == bounds->Lower.Line)
            bounds->Lower.Column += Length(text) - match.Length;
        // For a match at column 5 of length 2 replaced by "xyz", a forward search resumes at
        // column 8, past the inserted text.
        if (backwards)
            position = {match.Line, match.Column - (match.Length == 0 ? 1 : 0)};
        else
            position = {match.Line, match.Column + Length(text) + (match.Length == 0 ? 1 : 0)};
        ++count;
    };

    const auto askAndReplace = [&] {
        while (const auto match = next()) {
            anyFound = true;
            // Each match is shown, caret at its start and highlighted, before the question is
            // asked.
            Editor.MoveCaret(match->Line, match->Column);
            Highlight.ShowRange(match->Line, match->Column, match->Length);
            const TReplaceAnswer answer = Host.Dialogs.AskReplaceOccurrence(question);
            // Done stops here and leaves this match and all later ones unchanged.
            if (answer == TReplaceAnswer::Done)
                return;
            if (answer == TReplaceAnswer::No) {
                skip(*match);
                continue;
            }
            // All replaces this match and every further one without asking; count grows with each.
            if (answer == TReplaceAnswer::All) {
                Host.Status.ShowStatus("Replacing All Occurrences Of " + Quoted(find) + " With " +
                                       Quoted(replacement) + ", Please Wait");
                Editor.Updating([&] {
                    replaceMatch(*match);
                    while (const auto further = next())
                        replaceMatch(*further);
                });
                return;
            }
            // Any other answer replaces this match alone and shows the running count.
            replaceMatch(*match);
            Host.Status.ShowStatus(report());
        }
    };
    // Every replacement of the command, asked about or not, goes back with one undo.
    Editor.InUndoGroup(askAndReplace);
    Highlight.Hide();
    // A match answered with Done still counts as found, so the report then reads 0 Time(s).
    if (!anyFound) {
        Host.Status.ShowStatus(Quoted(find) + " Not Found");
        return;
    }
    // A backward skip of an empty match at column 0 leaves column -1, which is clamped to 0.
    Editor.MoveCaret(position.Line, std::max(position.Column, 0));
    Host.Status.ShowStatus(report());
}

void TSearchCommands::IncrementalSearch() {
    Incremental.Begin();
    Host.Dialogs.ShowIncrementalSearch(Incremental);
}

void TSearchCommands::GotoLineNumber() {
    const std::optional<int> number = Host.Dialogs.AskLineNumber();
    if (!number) {
        Host.Status.ShowStatus("Goto Line Number Canceled");
        return;
    }
    // Numbers below 1 go to the first line; the 1-based number becomes the editor's 0-based line.
    Editor.GotoLineCentered(std::max(*number, 1) - 1);
    // The line is read back from the caret, so the highlight and the report use where the editor
    // actually went.
    const int line = Editor.CaretLine();
    Highlight.ShowRange(line, 0, Length(Editor.File().LineText(line)));
    Host.Status.ShowStatus("Went To Line Number " + std::to_string(line + 1));
}

void TSearchCommands::BindCommands(TCommandRouter& router) {
    // Each lambda captures this, so the router must not run them after this object is gone.
    router.Bind("Search.Find", [this] { Find(); });
    router.Bind("Search.Replace", [this] { Replace(); });
    router.Bind("Search.SearchAgain", [this] { SearchAgain(); });
    router.Bind("Search.IncrementalSearch", [this] { IncrementalSearch(); });
    router.Bind("Search.GotoLineNumber", [this] { GotoLineNumber(); });
}

} // namespace corvid
