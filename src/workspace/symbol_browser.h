#pragma once

#include "foundation/notifier.h"
#include "workspace/project_symbols.h"
#include "workspace/workspace_host.h"

#include <vector>

namespace corvid {

class TBufferList;
class TLanguageTable;
class TTextEditorHighlightWordHelper;

// The "Browser" pane without its window: the labels of the current buffer, the one the caret
// is in, and the caret taken to one of them. The labels are scanned from the buffer's text
// with its language's scanner, whether or not the file belongs to a project.
class TSymbolBrowser {
public:
    // Follows the buffers from now on: Items stays that of the current buffer.
    TSymbolBrowser(const TLanguageTable& languages, TBufferList& buffers,
                   TTextEditorHighlightWordHelper& mark, const TWorkspaceHost& host);

    // The items changed: the pane lists them anew.
    TNotifier<> Changed;

    // The current buffer's text changed: its labels are scanned again. The window calls it
    // once after a burst of typing rather than at every key.
    void TextChanged() { Refresh(); }

    // The current buffer's labels in their order; none in a language without a scanner.
    const std::vector<TSymbolEntry>& Items() const { return ItemList; }
    // The item the caret line (0-based) belongs to: the last one not below it, or -1 when
    // the first item lies below.
    int ItemAt(int caretLine) const;
    // The item of the editor's caret line.
    int CaretItem() const;
    // The caret to column 0 of the item's line, the line marked, the editor given the keyboard.
    void Activate(int index);

private:
    const TLanguageTable& Languages;
    TBufferList& Buffers;
    TTextEditorHighlightWordHelper& Mark;
    TWorkspaceHost Host;
    std::vector<TSymbolEntry> ItemList;
    TSubscription BuffersChanged;

    void Refresh();
};

} // namespace corvid
