#pragma once

#include "editor/colour_cells.h"
#include "foundation/notifier.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TCommandRouter;
class TBufferList;
struct TLanguage;
class TLanguageTable;
class TProjectFile;
class TProjectSymbol;
class TProjectTree;
class TStatusLine;
class TTextEditorFile;
class TTextEditorReservedWordList;

// A project symbol as the panes keep it: a copy, so that gathering anew cannot leave a pane
// holding a symbol that is gone.
struct TSymbolEntry {
    std::string FileName;
    std::string Name;
    int Line = 0; // counted from 1
    int Column = 0;

    friend bool operator==(const TSymbolEntry&, const TSymbolEntry&) = default;
};

// The labels that a language's scanner finds in a text, in their order, named after the text's
// file; none for a language without a scanner.
std::vector<TSymbolEntry> ScanLabels(const TLanguage* language, TTextEditorFile& text);

// The labels defined in the project's files: gathered with each file's language scanner, from
// the file's open buffer (unsaved changes included) or from disk, and coloured in the editor
// through the word list the languages search after their reserved words.
//
// Errors: a file that cannot be read raises Error naming it; its symbols stay as they were.
class TProjectSymbols {
public:
    TProjectSymbols(TProjectTree& tree, TBufferList& buffers, const TLanguageTable& languages,
                    TTextEditorReservedWordList& words, TStatusLine& status);

    // The symbols or the colouring changed: the panes that list symbols show them anew.
    TNotifier<> Changed;

    // Project > Update > This File: the current buffer's file, or "File Not Included In
    // Project" when it is not a project file.
    void UpdateThisFile();
    // Project > Update > All Files. A file that cannot be read does not stop the others; the
    // error names every such file once the rest are gathered.
    void UpdateAllFiles();
    // A buffer was saved: a project file gathers its symbols again. The save's own report
    // stays on the status line.
    void BufferSaved(const TTextEditorFile& buffer);
    // Refills the word list from every symbol of every project file and repaints the editor;
    // also due after the project's symbols were read from a file.
    void RebuildColouring();

    // The project file of that name (names compare exactly); none when the project lacks it.
    TProjectFile* ProjectFileOf(const std::string& fileName) const;
    // Every symbol whose name begins with the prefix, letters compared ignoring case: files in
    // project order, symbols in file order. An empty prefix finds them all.
    std::vector<TSymbolEntry> Find(std::string_view prefix) const;

    // The colours a symbol is painted in, by its kind, on navy.
    static TColourPair ColoursOf(uint8_t kind);

    // The Project menu's symbol updates.
    void BindCommands(TCommandRouter& router);

private:
    TProjectTree& Tree;
    TBufferList& Buffers;
    const TLanguageTable& Languages;
    TTextEditorReservedWordList& Words;
    TStatusLine& Status;

    enum class TReport { Progress, Quiet };
    void Gather(TProjectFile& file, TReport report);
    void GatherFrom(TProjectFile& file, TTextEditorFile& text);
};

} // namespace corvid
