/*
 * A dialog around an editor widget whose engine shows a document owned by the window. Present
 * empties the document, pastes the clipboard into it and brings the window forward. The context
 * menu's Undo and Redo act on that document's own undo history, and the destructor detaches the
 * engine before the document is destroyed.
 */
#include "ui/clipboard_window.h"

#include "ui/editor_widget.h"

#include <QMenu>
#include <QVBoxLayout>

namespace corvid {

TClipboardWindow::TClipboardWindow(QWidget* parent) : QDialog(parent), View(new TEditorWidget) {
    setWindowTitle("Clipboard");
    setObjectName("Clipboard");
    View->setObjectName("ClipboardEditor");
    View->setAccessibleName("Clipboard");
    View->Engine().SetFile(&Document);

    auto* menu = new QMenu(View);
    menu->addAction("&Undo", View, [this] { View->Engine().Undo(); });
    menu->addAction("&Redo", View, [this] { View->Engine().Redo(); });
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(View, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& point) { menu->popup(View->mapToGlobal(point)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View);
    resize(480, 300);
}

TClipboardWindow::~TClipboardWindow() {
    // The widget's engine shows the document: it lets go before the document goes.
    View->Engine().SetFile(nullptr);
}

void TClipboardWindow::Present() {
    TTextEditor& engine = View->Engine();
    // Emptied first, so each Present replaces the last clipboard text instead of adding to it.
    Document.LoadFromText("");
    engine.MoveCaret(0, 0);
    engine.Paste();
    // The caret returns to the top after pasting, so the view opens at the start of the text.
    engine.MoveCaret(0, 0);
    show();
    // Raising and activating bring an already open window to the front.
    raise();
    activateWindow();
    View->setFocus();
}

} // namespace corvid
