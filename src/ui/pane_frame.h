#pragma once

#include <QWidget>

class QMenu;
class QMenuBar;
class QTabBar;

namespace corvid {

// What a docking pane holds: its content, and while the pane floats as a tool window of its
// own, the window's menu bar with the pane's "&Options" menu and a page strip with the pane's
// name above the content. "&Hide Menu" takes the menu bar away; the "Menu" key, Alt+M, which
// works while the bar is away, brings it back like "&Show Menu". Docked, the pane shows its
// content alone.
class TPaneFrame : public QWidget {
    Q_OBJECT

public:
    TPaneFrame(const QString& name, QMenu& options, QWidget* parent);

    QWidget* Content() const { return Body; }
    // Replaces the content, which the frame then owns; the keyboard given to the frame goes to
    // it.
    void SetContent(QWidget* content);

    bool Floating() const { return IsFloating; }
    void SetFloating(bool floating);

    bool MenuShown() const { return ShowsMenu; }
    void SetMenuShown(bool shown);

protected:
    bool event(QEvent* event) override;

private:
    QMenuBar* Bar;
    QTabBar* Pages;
    QWidget* Body = nullptr;
    bool IsFloating = false;
    bool ShowsMenu = true;

    void ShowParts();
};

} // namespace corvid
