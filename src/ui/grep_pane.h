#pragma once

#include <QPlainTextEdit>

#include <vector>

namespace corvid {

class TCommandRouter;
class TFindInFilesForm;
enum class TGrepLineKind;

// The "Grep" pane: a read-only editor of the lines of the searches in files, each with the icon
// of its kind beside it. Any part of the text can be selected with the mouse or the keyboard
// and copied (Ctrl+C, or the menu's Copy); a double click (or Enter) on a result line shows the
// match in the editor.
class TGrepPane : public QPlainTextEdit {
    Q_OBJECT

public:
    // A result followed runs through the router, which reports what goes wrong.
    TGrepPane(TFindInFilesForm& form, TCommandRouter& router, QWidget* parent);

    // Refills from the form's pane lines.
    void Refresh();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TIconColumn;

    TFindInFilesForm& Form;
    TCommandRouter& Router;
    TIconColumn* Icons;
    std::vector<TGrepLineKind> Kinds; // of the lines shown, one a line

    void Follow(int line);
    void PaintIcons(QPaintEvent* event);
};

} // namespace corvid
