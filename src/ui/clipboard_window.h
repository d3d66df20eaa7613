#pragma once

#include "editor/text_editor_file.h"

#include <QDialog>

namespace corvid {

class TEditorWidget;

// The "Clipboard" window: an editor that shows what the clipboard holds each time the window
// is shown. The text can be changed there (its own menu offers Undo and Redo) without touching
// the clipboard or any buffer.
class TClipboardWindow : public QDialog {
    Q_OBJECT

public:
    explicit TClipboardWindow(QWidget* parent);
    ~TClipboardWindow() override;

    // Empties the editor, pastes the clipboard's text at the top and shows the window.
    void Present();

    TEditorWidget& Editor() const { return *View; }

private:
    TTextEditorFile Document{TUndoMode::WithUndo};
    TEditorWidget* View;
};

} // namespace corvid
