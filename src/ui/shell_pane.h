#pragma once

#include "foundation/notifier.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <string>

namespace corvid {

class TDispatcher;
class TKThreadConsoleInterface;

// The "Shell" pane: the 80 x 25 screen of the command interpreter, which runs on a thread of
// its own from the moment the pane exists until it is destroyed. Keys go to the interpreter's
// queue; a row is repainted when the console thread hands over a change of it.
//
// Threads: the window thread; showFile runs there too, for `edit`.
class TVirtualShell : public QAbstractScrollArea {
    Q_OBJECT

public:
    TVirtualShell(TDispatcher& windowThread, std::function<void(const std::string&)> showFile,
                  QWidget* parent);
    ~TVirtualShell() override;

    void SetSuspended(bool suspended);
    bool Suspended() const;
    // The screen's rows as shown, blanks at their ends dropped, one a line.
    QString ScreenText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TKThreadConsoleInterface> Console;
    TSubscription RowSubscription;

    int LineHeight() const;
    int CharWidth() const;
    int VisibleRows() const;
    void RepaintRow(int row);
    void QueueText(const QString& text);
    // The scroll range over the screen rows, with the cursor row at the bottom when it is out
    // of view.
    void FitScrollBar();
};

} // namespace corvid
