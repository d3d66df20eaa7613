#pragma once

#include "foundation/notifier.h"
#include "workspace/project_symbols.h"
#include "workspace/workspace_host.h"

#include <vector>

namespace corvid {

class TBufferList;
class TTextEditorHighlightWordHelper;

// The "Browser" pane without its window: the symbols of the current buffer's file, the one
// the caret is in, and the caret taken to one of them.
class TSymbolBrowser {
public:
    // Follows the buffers and the symbols from now on: Items stays that of the current buffer.
    TSymbolBrowser(TProjectSymbols& symbols, TBufferList& buffers,
                   TTextEditorHighlightWordHelper& mark, const TWorkspaceHost& host);

    // The items changed: the pane lists them anew.
    TNotifier<> Changed;

    // The current buffer's symbols in their order; none when its file is not in the project.
    const std::vector<TSymbolEntry>& Items() const { return ItemList; }
    // The item the caret line (0-based) belongs to: the last one not below it, or -1 when
    // the first item lies below.
    int ItemAt(int caretLine) const;
    // The item of the editor's caret line.
    int CaretItem() const;
    // The caret to column 0 of the item's line, the line marked, the editor given the keyboard.
    void Activate(int index);

private:
    TProjectSymbols& Symbols;
    TBufferList& Buffers;
    TTextEditorHighlightWordHelper& Mark;
    TWorkspaceHost Host;
    std::vector<TSymbolEntry> ItemList;
    TSubscription BuffersChanged;
    TSubscription SymbolsChanged;

    void Refresh();
};

} // namespace corvid
