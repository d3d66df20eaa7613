#pragma once

#include "editor/editor_search.h"
#include "workspace/workspace_host.h"

#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TCommandRouter;
class TTextEditor;
class TTextEditorHighlightWordHelper;

// The check boxes of the Find and Replace dialogs.
struct TSearchBoxes {
    bool CaseSensitive = false;
    bool SelectedText = false;
    bool Backwards = false;
    bool StartOfWord = false;
    bool EndOfWord = false;
    bool RegularExpressions = false;
    bool FromTop = false;

    // "From Top" means nothing when searching backwards: the box is disabled then.
    bool FromTopEnabled() const { return !Backwards; }
    // The option bits of the editor's search.
    unsigned Flags() const;
};

// What a combo box of the search dialogs remembers: every text accepted with OK, once each,
// the first accepted first.
void RememberText(std::vector<std::string>& history, const std::string& text);

// The "Find" dialog's contents, kept between uses.
struct TFindForm {
    std::string Text;
    std::vector<std::string> History;
    TSearchBoxes Boxes;
};

// The "Replace" dialog's contents, kept between uses.
struct TReplaceForm {
    std::string Text;
    std::vector<std::string> History;
    std::string Replacement;
    std::vector<std::string> ReplacementHistory;
    TSearchBoxes Boxes;
    bool MatchSourceCase = false;
};

// The replacement typed, or in the case of the matched text: upper case when the match is the
// find text in upper case, lower case when it is the find text in lower case.
std::string ReplacementForMatch(const std::string& findText, const std::string& replacement,
                                std::string_view matched);

// The "Incremental Search" dialog's logic: every change of the text searches afresh from where
// the dialog opened, ignoring case; Next looks further. The caret follows the match.
class TIncrementalSearch {
public:
    TIncrementalSearch(TTextEditor& editor, TTextEditorHighlightWordHelper& highlight,
                       const TWorkspaceHost& host);

    // The dialog opened: the caret is the origin.
    void Begin();
    void SetText(const std::string& text);
    void Next();
    // "Incremental Search", with "[Found]" or "[Not Found]" after a search.
    const std::string& Caption() const { return CaptionText; }

private:
    TTextEditor& Editor;
    TTextEditorHighlightWordHelper& Highlight;
    TWorkspaceHost Host;
    TTextPosition Origin;
    TTextPosition Position;
    std::string Text;
    std::string CaptionText = "Incremental Search";

    // Searches from start; true when found (the position then moved to the match).
    bool SearchFrom(TTextPosition start);
    void MoveTo(TTextPosition position);
};

// The Search menu on the current buffer: Find, Search Again, Replace with its prompt,
// Incremental Search and Go to Line Number. Matches are shown with the editor's highlight.
class TSearchCommands {
public:
    TSearchCommands(TTextEditor& editor, TTextEditorHighlightWordHelper& highlight,
                    const TWorkspaceHost& host);

    void Find();
    void SearchAgain();
    void Replace();
    void IncrementalSearch();
    void GotoLineNumber();

    TFindForm& FindForm() { return FindContents; }
    TReplaceForm& ReplaceForm() { return ReplaceContents; }

    // The Search menu.
    void BindCommands(TCommandRouter& router);

private:
    TTextEditor& Editor;
    TTextEditorHighlightWordHelper& Highlight;
    TWorkspaceHost Host;
    TFindForm FindContents;
    TReplaceForm ReplaceContents;
    TIncrementalSearch Incremental;

    void OfferSelection(TSearchBoxes& boxes) const;
    void Search();
    void ReplaceAll();
    // "From Top" is used once: unticked, and the search starts at the top or at the selection.
    TTextPosition StartPosition(TSearchBoxes& boxes) const;
    std::optional<TFindBounds> SelectionBounds(const TSearchBoxes& boxes) const;
};

} // namespace corvid
