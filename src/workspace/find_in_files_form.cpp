/*
 * Runs a find in files from the dialog's entries and keeps the lines of the Grep pane. Run fills a
 * TGrep with the chosen files, counts results through its before and after file callbacks, which
 * also drive the progress dialog, and searches. It then writes a summary line, a line per file
 * with matches, a line per match and error lines, notifies PaneChanged, and adds the text to the
 * history. Result lines keep their TGrepResult, so Activate can open the file and put the caret on
 * the match.
 */
#include "workspace/find_in_files_form.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/directory_scan.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "foundation/text_search.h"
#include "workspace/command_router.h"

#include <algorithm>
#include <filesystem>

namespace corvid {
namespace {

namespace fs = std::filesystem;

constexpr const char* DefaultMask = "*.*";
constexpr int FileNameWidth = 30;
constexpr int FilePathWidth = 50;
constexpr int PositionWidth = 15;

// For example "Found 3 Time(s) in 2 File(s)".
std::string FoundText(int results, int files) {
    return "Found " + std::to_string(results) + " Time(s) in " + std::to_string(files) + " File(s)";
}

std::string FileLine(const TGrepFile& file) {
    return PadRight(FileNameOnly(file.FileName), FileNameWidth) +
           PadRight("(" + file.FileName + ")", FilePathWidth) + " " +
           std::to_string(file.Results.Count()) + " Matches";
}

std::string ResultLine(const TGrepResult& result) {
    return PadRight("     (" + std::to_string(result.LineNumber) + "," +
                        std::to_string(result.Column) + ") ",
                    PositionWidth) +
           result.LineText;
}

} // namespace

TFindInFilesForm::TFindInFilesForm(TBufferList& buffers, const TWorkspaceHost& host,
                                   TTextEditorHighlightWordHelper& mark)
    : Buffers(buffers), Host(host), Mark(mark) {}

void TFindInFilesForm::SetMask(const std::string& mask) {
    MaskText = mask.empty() ? DefaultMask : mask;
}

unsigned TFindInFilesForm::Options() const {
    // Regular Expressions maps to the wildcard search option.
    return (CaseSensitive ? soCaseSensitive : 0) | (WordStart ? soWordStart : 0) |
           (WordEnd ? soWordEnd : 0) | (RegularExpressions ? soWildcards : 0);
}

void TFindInFilesForm::Run(const TGrepProgress& progress) {
    TGrep grep;
    // Zero lifts the cap on results per file.
    grep.MaxResultsPerFile = SkipFileAfter ? Matches : 0;
    AddChosenFiles(grep);
    const int fileCount = grep.Files.Count();
    int results = 0;
    int filesWithResults = 0;
    // The progress step reads e.g. "(3/10)" for the third of ten files, and its bottom line shows
    // the totals before this file is searched; a false from the dialog stops the search before
    // this file.
    grep.BeforeFile = [&](TGrep&, int index, bool& continueSearch) {
        continueSearch = progress({"GREP " + Quoted(Text),
                                   "Finding " + Quoted(Text) + " (" + std::to_string(index + 1) +
                                       "/" + std::to_string(fileCount) + ")",
                                   index + 1, fileCount, FoundText(results, filesWithResults)});
    };
    // A file counts toward filesWithResults only when it had at least one match.
    grep.AfterFile = [&](TGrep& searched, int index, bool&) {
        const int found = searched.Files[index]->Results.Count();
        results += found;
        filesWithResults += found > 0 ? 1 : 0;
    };
    // searched is the number of files actually searched, fewer than fileCount when the user
    // cancelled.
    const int searched = fileCount > 0 ? grep.Search(Text, Options()) : 0;

    if (ClearPreviousResults)
        Lines.clear();
    Lines.push_back({TGrepLineKind::Good,
                     "Searching For " + Quoted(Text) + "... Found " + std::to_string(results) +
                         " Time(s) in (" + std::to_string(filesWithResults) + "/" +
                         std::to_string(fileCount) + ") file(s)",
                     std::nullopt});
    WriteResults(grep, searched);
    PaneChanged.Notify();
    // The text goes into the history only after a search has run.
    RememberText();
}

void TFindInFilesForm::WriteResults(const TGrep& grep, int searched) {
    // Only files that were searched are listed; a file's error line follows any matches it had.
    for (int index = 0; index < searched; ++index) {
        const TGrepFile& file = *grep.Files[index];
        if (!file.Results.IsEmpty()) {
            Lines.push_back({TGrepLineKind::File, FileLine(file), std::nullopt});
            for (const TGrepResult* result : file.Results)
                Lines.push_back({TGrepLineKind::Result, ResultLine(*result), *result});
        }
        if (file.AccessError)
            Lines.push_back(
                {TGrepLineKind::Error,
                 "Error Accessing File " + FileNameOnly(file.FileName) + "(" + file.FileName + ")",
                 std::nullopt});
    }
    // Files left unsearched show up as a single cancel line.
    if (searched < grep.Files.Count())
        Lines.push_back({TGrepLineKind::Error, "GREP Process Canceled", std::nullopt});
}

void TFindInFilesForm::RememberText() {
    // Skips empty and repeated texts; new ones go at the end, so the list stays oldest first.
    if (!Text.empty() && std::find(History.begin(), History.end(), Text) == History.end())
        History.push_back(Text);
}

void TFindInFilesForm::AddChosenFiles(TGrep& grep) const {
    switch (Where) {
    case TGrepWhere::OpenFiles:
        // Buffers without a file name are not searched.
        for (int index = 0; index < Buffers.Count(); ++index)
            if (const TTextEditorFile& buffer = Buffers.Buffer(index); !buffer.FileName.empty())
                grep.AddBuffer(buffer);
        break;
    case TGrepWhere::ProjectFiles:
    case TGrepWhere::TaggedProjectFiles:
        for (const std::string& name : ProjectFileNames(Where == TGrepWhere::TaggedProjectFiles))
            AddFile(grep, FullPath(name));
        break;
    case TGrepWhere::SelectedBelow: {
        // With no directory chosen nothing is added, and Run then searches no file.
        if (Directory.empty())
            break;
        TObjectList<TFileInfo> found;
        FindFiles(FullPath(Directory), MaskText, 0, found, IncludeSubdirectories);
        for (const TFileInfo* file : found)
            AddFile(grep, file->FullName);
        break;
    }
    }
}

// An open buffer is searched as it is now, unsaved edits included.
void TFindInFilesForm::AddFile(TGrep& grep, const std::string& fileName) const {
    if (const TTextEditorFile* buffer = Buffers.FindBuffer(fileName))
        grep.AddBuffer(*buffer);
    else
        grep.AddFile(fileName);
}

void TFindInFilesForm::ClearPane() {
    Lines.clear();
    PaneChanged.Notify();
}

bool TFindInFilesForm::Activate(int line) {
    // Only result lines lead anywhere; out-of-range and other lines answer false.
    if (line < 0 || line >= static_cast<int>(Lines.size()) || !Lines[line].Result)
        return false;
    const TGrepResult result = *Lines[line].Result;
    // An open buffer is reused; otherwise the file must exist on disk before it is opened.
    if (!Buffers.ActivateByPath(result.FileName)) {
        std::error_code error;
        if (!fs::is_regular_file(result.FileName, error)) {
            Host.Status.ShowStatus("File Not Found " + Quoted(result.FileName));
            return false;
        }
        if (!Buffers.OpenAndShow(result.FileName))
            return false;
    }
    TTextEditor& editor = Buffers.EditorControl();
    // Result lines are 1-based while the editor's rows are 0-based; the column is converted using
    // the buffer's tab size and held at 0 or more.
    const int row = result.LineNumber - 1;
    const int column = std::max(result.EditorColumn(Buffers.CurrentBuffer().LoadTabSize), 0);
    // Centering the line first keeps the match in the middle of the view when the caret moves
    // there.
    editor.GotoLineCentered(row);
    editor.MoveCaret(row, column);
    Mark.ShowRange(row, column, static_cast<int>(Text.size()));
    return true;
}

void TFindInFilesForm::BindCommands(TCommandRouter& router) {
    router.Bind("Grep.Clear", [this] { ClearPane(); });
}

} // namespace corvid
