/*
 * Keeps the label symbols of each project file current and turns them into editor colouring. The
 * update commands and the save hook find the project file. Gather picks the text to scan: the open
 * buffer, or a private load from disk. GatherFrom scans that text with the language's parser and
 * replaces the file's symbol list. RebuildColouring then refills the shared reserved-word list
 * from every file's symbols and repaints. The symbols themselves live in the files of the tree
 * shared with the project, which Find and ProjectFileOf read.
 */
#include "workspace/project_symbols.h"

#include "editor/editor_file_parser.h"
#include "editor/language_info.h"
#include "editor/text_editor.h"
#include "foundation/case_fold.h"
#include "foundation/errors.h"
#include "foundation/text_fields.h"
#include "parsing/parser.h"
#include "workspace/buffer_list.h"
#include "workspace/command_router.h"
#include "workspace/disk_file.h"
#include "workspace/languages.h"
#include "workspace/project_tree.h"
#include "workspace/workspace_host.h"

#include <optional>

namespace corvid {

namespace {

constexpr int TokenGrowthStep = 1000;
// Every symbol the scanners find is a label.
constexpr uint8_t ScannedKind = 3;

// The length test comes first, so a name shorter than the prefix fails without comparing; an empty
// prefix passes every name.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Copies name and position out of the owned symbol, so the entry stays valid after the file's
// symbol list is cleared and refilled.
TSymbolEntry EntryOf(const TProjectSymbol& symbol, const TProjectFile& file) {
    return {file.FileName, symbol.Name, symbol.Line, symbol.Column};
}

} // namespace

std::vector<TSymbolEntry> ScanLabels(const TLanguage* language, TTextEditorFile& text) {
    std::vector<TSymbolEntry> labels;
    // A file with no language, or a language without a parser, gives no labels, and GatherFrom
    // then leaves that file with none.
    if (!language || !language->Settings.Parser)
        return labels;
    TObjectList<TParserToken> tokens;
    tokens.Delta = TokenGrowthStep;
    language->Settings.Parser->Scan(text, tokens);
    // Only label tokens are kept; name, line and column come straight from the token as scanned.
    for (const TParserToken* token : tokens)
        if (token->Kind == tkLabel)
            labels.push_back({text.FileName, token->Text, token->Line, token->Column});
    return labels;
}

TProjectSymbols::TProjectSymbols(TProjectTree& tree, TBufferList& buffers,
                                 const TLanguageTable& languages,
                                 TTextEditorReservedWordList& words, TStatusLine& status)
    : Tree(tree), Buffers(buffers), Languages(languages), Words(words), Status(status) {}

// ---- gathering ---------------------------------------------------------------------------

void TProjectSymbols::UpdateThisFile() {
    // A current buffer outside the project only reports on the status line; nothing is gathered or
    // repainted.
    TProjectFile* file = ProjectFileOf(Buffers.CurrentBuffer().FileName);
    if (!file)
        return Status.ShowStatus("File Not Included In Project");
    // Gather may throw; the colouring is then left as it was.
    Gather(*file, TReport::Progress);
    RebuildColouring();
}

void TProjectSymbols::UpdateAllFiles() {
    std::string failures;
    for (TProjectFile* file : Tree.Files) {
        try {
            Gather(*file, TReport::Progress);
        } catch (const Error& error) {
            // One line per failing file; a file that failed keeps its old symbols because
            // GatherFrom was never reached for it.
            failures += std::string(failures.empty() ? "" : "\n") + error.what();
        }
    }
    // Rebuilt even when some files failed, so the files that were gathered show their colours
    // before the combined error is raised.
    RebuildColouring();
    if (!failures.empty())
        throw Error(failures);
}

void TProjectSymbols::BufferSaved(const TTextEditorFile& buffer) {
    TProjectFile* file = ProjectFileOf(buffer.FileName);
    if (!file)
        return;
    // Quiet puts nothing on the status line.
    Gather(*file, TReport::Quiet);
    RebuildColouring();
}

// The text comes from the file's buffer when it is open, else from disk into a buffer of its
// own; the old symbols go only once the new ones are in hand.
void TProjectSymbols::Gather(TProjectFile& file, TReport report) {
    if (report == TReport::Progress)
        Status.ShowStatus("Updating Symbols: " + Quoted(file.FileName));
    // An open buffer wins, so unsaved edits are what gets scanned.
    if (TTextEditorFile* open = Buffers.FindBuffer(file.FileName))
        return GatherFrom(file, *open);
    const std::string failure = "Cannot update the symbols of " + Quoted(file.FileName) + ": ";
    const std::optional<TDiskFile> disk = StatDiskFile(file.FileName);
    if (!disk)
        throw Error(failure + "no such file");
    if (!disk->IsRegular)
        throw Error(failure + "not a plain file");
    // A private buffer that is not added to the buffer list; it goes away when Gather returns.
    TTextEditorFile text;
    // Columns count as the editor shows them, tabs expanded.
    text.LoadTabSize = Buffers.EditorControl().Options().TabSize;
    text.FileName = file.FileName;
    // Asked before LoadFromFile, so an enciphered file raises before any load.
    if (text.IsEncrypted())
        throw Error(failure + "an enciphered file gives its symbols only while it is open");
    try {
        text.LoadFromFile(file.FileName);
    } catch (const Error& error) {
        throw Error(failure + error.what());
    }
    GatherFrom(file, text);
}

void TProjectSymbols::GatherFrom(TProjectFile& file, TTextEditorFile& text) {
    // All labels are scanned before the old symbols are cleared, so a scanner that throws leaves
    // the file's symbols intact.
    const std::vector<TSymbolEntry> labels = ScanLabels(Languages.ForFile(file.FileName), text);
    file.Symbols.Clear();
    for (const TSymbolEntry& label : labels)
        file.Symbols.Add(
            new TProjectSymbol{&file, label.Name, ScannedKind, label.Line, label.Column});
    // Set even when nothing was found, for example for a language without a parser.
    file.SymbolsScanned = true;
}

// ---- colouring ---------------------------------------------------------------------------

TColourPair TProjectSymbols::ColoursOf(uint8_t kind) {
    // Kinds pair up: 1 and 6 share colours, as do 3 and 7, and scanned symbols carry kind 3. Any
    // other kind, such as 2 or one read from a project file, falls to the default; the background
    // is navy in every case.
    switch (kind) {
    case 0:
        return {0x86CE7D, NavyColor};
    case 1:
    case 6:
        return {AquaColor, NavyColor};
    case 3:
    case 7:
        return {0xFFA64D, NavyColor};
    default:
        return {0x0000FF, NavyColor};
    }
}

void TProjectSymbols::RebuildColouring() {
    // The list is refilled wholesale; a name defined in several places is added once per
    // definition.
    Words.Clear();
    for (const TProjectFile* file : Tree.Files)
        for (const TProjectSymbol* symbol : file->Symbols)
            Words.Add(new TTextEditorReservedWord(symbol->Name, ColoursOf(symbol->Kind)));
    // Repaints before notifying, so panes rebuilding on Changed see the editor already
    // invalidated.
    Buffers.EditorControl().InvalidateAll();
    Changed.Notify();
}

// ---- looking symbols up ------------------------------------------------------------------

TProjectFile* TProjectSymbols::ProjectFileOf(const std::string& fileName) const {
    // The empty test keeps unnamed buffers from matching a project file.
    return fileName.empty() ? nullptr : Tree.FindFile(fileName);
}

// A linear walk over every file's symbols with no index kept, so the cost grows with the whole
// project.
std::vector<TSymbolEntry> TProjectSymbols::Find(std::string_view prefix) const {
    std::vector<TSymbolEntry> found;
    for (const TProjectFile* file : Tree.Files)
        for (const TProjectSymbol* symbol : file->Symbols)
            if (StartsWithIgnoringCase(symbol->Name, prefix))
                found.push_back(EntryOf(*symbol, *file));
    return found;
}

void TProjectSymbols::BindCommands(TCommandRouter& router) {
    router.Bind("Project.UpdateThisFile", [this] { UpdateThisFile(); });
    router.Bind("Project.UpdateAllFiles", [this] { UpdateAllFiles(); });
}

} // namespace corvid
