#pragma once

#include "foundation/notifier.h"
#include "workspace/buffer_list.h"
#include "workspace/grep.h"
#include "workspace/workspace_host.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TCommandRouter;
class TTextEditorHighlightWordHelper;

// Which files a find in files searches.
enum class TGrepWhere { OpenFiles, ProjectFiles, TaggedProjectFiles, SelectedBelow };

// What a line of the "Grep" pane reports; each kind has its icon.
enum class TGrepLineKind { Good, File, Error, Result };

struct TGrepPaneLine {
    TGrepLineKind Kind;
    std::string Text;
    std::optional<TGrepResult> Result; // on result lines: where the double click leads
};

// What the progress dialog shows before each file.
struct TGrepProgressStep {
    std::string Caption;
    std::string Message;
    int Position; // 1 to Maximum
    int Maximum;
    std::string Bottom;
};

// Shows a step and reports whether to go on: false once the user pressed Cancel. The dialog
// lets its Cancel button work while a file is searched, so a press stops before the next file.
using TGrepProgress = std::function<bool(const TGrepProgressStep&)>;

// The "Find In Files" dialog's entries and the "Grep" pane's lines: running a search from the
// entries, and the way from a result line to its match in the editor. All calls belong to the
// window thread.
class TFindInFilesForm {
public:
    // The mark shows a followed result's match in the editor.
    TFindInFilesForm(TBufferList& buffers, const TWorkspaceHost& host,
                     TTextEditorHighlightWordHelper& mark);

    // The project's files, or only its tagged ones, with absolute paths; none without a project.
    std::function<std::vector<std::string>(bool taggedOnly)> ProjectFileNames = [](bool) {
        return std::vector<std::string>();
    };

    // --- The dialog's entries --------------------------------------------------------------

    std::string Text;                 // "Text To &Find"
    std::vector<std::string> History; // the combo box's list, oldest first
    bool CaseSensitive = false;
    bool WordStart = false;
    bool WordEnd = false;
    bool RegularExpressions = false;
    TGrepWhere Where = TGrepWhere::OpenFiles;
    std::string Directory;
    bool IncludeSubdirectories = false;
    bool ClearPreviousResults = true;
    bool SkipFileAfter = true;
    int Matches = 100;

    const std::string& Mask() const { return MaskText; }
    // An emptied mask becomes "*.*" again.
    void SetMask(const std::string& mask);

    // The dialog's OK: searches the chosen files, showing each step through progress, and
    // writes the outcome into the pane. Nothing is searched when no file was chosen.
    void Run(const TGrepProgress& progress);

    // --- The "Grep" pane -------------------------------------------------------------------

    const std::vector<TGrepPaneLine>& PaneLines() const { return Lines; }
    TNotifier<> PaneChanged;
    void ClearPane();
    // A double click on a pane line: for a result line, its file is made current (opened when
    // not open) with the caret on the match, which is marked for the length of Text. False
    // for other lines and for a file that cannot be shown.
    bool Activate(int line);

    // The "Grep" pane's menu.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TWorkspaceHost Host;
    TTextEditorHighlightWordHelper& Mark;
    std::string MaskText = "*.*";
    std::vector<TGrepPaneLine> Lines;

    unsigned Options() const;
    void AddChosenFiles(TGrep& grep) const;
    void AddFile(TGrep& grep, const std::string& fileName) const;
    void WriteResults(const TGrep& grep, int searched);
    void RememberText();
};

} // namespace corvid
