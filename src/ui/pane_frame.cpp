#include "ui/pane_frame.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace corvid {

TPaneFrame::TPaneFrame(const QString& name, QMenu& options, QWidget* parent)
    : QWidget(parent), Bar(new QMenuBar(this)), Pages(new QTabBar(this)) {
    setObjectName("PaneFrame");
    Bar->setObjectName("ToolWindowMenu");
    Bar->setNativeMenuBar(false);
    Bar->addMenu(&options);
    Pages->setObjectName("ToolWindowPages");
    Pages->setDocumentMode(true);
    Pages->setExpanding(false);
    Pages->addTab(name);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(Bar);
    layout->addWidget(Pages);
    ShowParts();
}

void TPaneFrame::SetContent(QWidget* content) {
    delete Body;
    Body = content;
    content->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(content, 1);
    setFocusProxy(content);
    content->show();
}

void TPaneFrame::SetFloating(bool floating) {
    IsFloating = floating;
    ShowParts();
}

void TPaneFrame::SetMenuShown(bool shown) {
    ShowsMenu = shown;
    ShowParts();
}

void TPaneFrame::ShowParts() {
    Bar->setVisible(IsFloating && ShowsMenu);
    Pages->setVisible(IsFloating);
}

// A floating pane shares the main window's keys, Alt+M among them: the tool window claims its
// own Alt+M before the shortcuts are looked at, wherever the keyboard is inside it.
bool TPaneFrame::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsFloating &&
        static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ALT, Qt::Key_M)) {
        event->accept();
        SetMenuShown(true);
        return true;
    }
    return QWidget::event(event);
}

} // namespace corvid
