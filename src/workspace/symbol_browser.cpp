/*
 * Keeps the label list of the current buffer up to date for the browser pane. The constructor
 * subscribes to the buffer list's changes and scans once. Refresh rescans and fires Changed only
 * when the list differs. ItemAt maps a caret line to an item, and Activate takes the caret to an
 * item's line.
 */
#include "workspace/symbol_browser.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "workspace/buffer_list.h"
#include "workspace/languages.h"

namespace corvid {

TSymbolBrowser::TSymbolBrowser(const TLanguageTable& languages, TBufferList& buffers,
                               TTextEditorHighlightWordHelper& mark, const TWorkspaceHost& host)
    : Languages(languages), Buffers(buffers), Mark(mark), Host(host),
      BuffersChanged(buffers.Changed.Subscribe([this] { Refresh(); })) {
    Refresh();
}

void TSymbolBrowser::Refresh() {
    TTextEditorFile& buffer = Buffers.CurrentBuffer();
    std::vector<TSymbolEntry> items = ScanLabels(Languages.ForBuffer(buffer), buffer);
    // An unchanged list fires nothing, so edits that leave the labels alone do not rebuild the
    // pane.
    if (items == ItemList)
        return;
    ItemList = std::move(items);
    Changed.Notify();
}

// The symbols come in the order of the text, so the walk stops at the first one below.
int TSymbolBrowser::ItemAt(int caretLine) const {
    int found = -1;
    for (int index = 0; index < static_cast<int>(ItemList.size()); ++index) {
        if (ItemList[index].Line > caretLine + 1)
            break;
        found = index;
    }
    return found;
}

int TSymbolBrowser::CaretItem() const {
    return ItemAt(Buffers.EditorControl().CaretLine());
}

void TSymbolBrowser::Activate(int index) {
    if (index < 0 || index >= static_cast<int>(ItemList.size()))
        return;
    TTextEditor& editor = Buffers.EditorControl();
    // Converts the item's 1-based line to the editor's 0-based line.
    editor.MoveCaret(ItemList[index].Line - 1, 0);
    editor.ScrollToCaret();
    const int line = editor.CaretLine();
    Mark.ShowRange(line, 0, static_cast<int>(editor.File().LineText(line).size()));
    Host.View.FocusEditor();
}

} // namespace corvid
