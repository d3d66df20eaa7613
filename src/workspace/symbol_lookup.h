#pragma once

#include "foundation/notifier.h"
#include "workspace/project_symbols.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TBufferList;
class TLanguageTable;
class TStatusLine;
class TTextEditor;
class TTextEditorFile;

// The "Symbol" pane without its window: project symbols looked up by the start of their name,
// one of them shown in a read-only editor at its line, and Edit taking the user to it.
//
// Errors: a symbol whose file cannot be read raises Error; what was shown stays.
class TSymbolLookup {
public:
    // The viewer shows the symbol's file from now on, read-only; it must outlive the lookup.
    TSymbolLookup(TProjectSymbols& symbols, TBufferList& buffers, TLanguageTable& languages,
                  TStatusLine& status, TTextEditor& viewer);
    ~TSymbolLookup();
    TSymbolLookup(const TSymbolLookup&) = delete;
    TSymbolLookup& operator=(const TSymbolLookup&) = delete;

    // The query, the list or the symbol shown changed: the pane shows them anew.
    TNotifier<> Changed;

    const std::string& QueryText() const { return Prefix; }
    const std::vector<TSymbolEntry>& Found() const { return FoundList; }
    const std::optional<TSymbolEntry>& Shown() const { return ShownSymbol; }
    // "<file> line <n>" of the symbol shown; empty while none is.
    std::string Label() const;

    // Lists every project symbol whose name begins with the prefix, ignoring letter case (all
    // of them for an empty prefix), and shows the first. The list follows every gathering of
    // the symbols; what is shown stays until the next query.
    void Query(const std::string& prefix);
    // The word under the viewer's caret becomes the query.
    void QueryWordAtCaret();
    // Loads the found symbol's file into the viewer with its language, at the symbol's line.
    void Show(int index);
    // The "Symbol" pane's menu: the viewer's selection to the clipboard, and the symbol's file
    // made current at its line.
    void Copy();
    void Edit();

private:
    TProjectSymbols& Symbols;
    TBufferList& Buffers;
    TLanguageTable& Languages;
    TStatusLine& Status;
    TTextEditor& Viewer;
    std::unique_ptr<TTextEditorFile> Document; // what the viewer shows; none before a symbol
    std::string Prefix;
    std::vector<TSymbolEntry> FoundList;
    std::optional<TSymbolEntry> ShownSymbol;
    TSubscription SymbolsChanged;
};

} // namespace corvid
