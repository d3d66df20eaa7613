#pragma once

#include "workspace/docking_layout.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDockWidget;
class QMainWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace corvid {

class TPaneFrame;

// The docking panes of the main window as Qt dock widgets. The bottom dock area holds two page
// controls side by side ("PageControlL", the leftmost tab group, and "PageControlR" right of
// it), the left and right areas hold "PageControlTL" and "PageControlTR", the top area
// "PageControlT", and a pane may float. Wherever the user drags a pane, its host is where it
// is now: the host commands, the pane menu and the stored layout all follow it.
//
// A floating pane is a tool window captioned "Tool Window", with the "&Options" menu (the pane
// menu, which the title's right button opens too) and a page strip naming the pane; it starts
// on top of the other windows, as "&Stay On Top" shows.
class TDockPanes : public QObject {
public:
    explicit TDockPanes(QMainWindow& window);

    // Registers every pane in PaneNames order, with its View > Windows item (Ctrl+0 to Ctrl+9
    // for the first ten) and its menu. A pane without content says so in one line.
    void Register(QMenu& windowsMenu);

    QDockWidget* Pane(std::string_view name) const;
    void SetContent(std::string_view name, QWidget* content);
    // What the pane holds: its content, and while it floats its menu bar and page strip.
    TPaneFrame& Frame(const QDockWidget* pane) const;

    // Docks, floats, shows and sizes the panes as stored; the host sizes take effect once the
    // window is on the screen.
    void Apply(const TDockingLayout& layout);
    // Where every pane is now and how large each host is, in the stored form: a floating pane
    // is stored hidden, a docked one visible unless the user closed it or collapsed its host.
    TDockingLayout Capture() const;

    // The host the pane is in now; empty when it floats.
    std::string HostOf(const QDockWidget* pane) const;
    // Moves the pane into a host, behind the panes already there.
    void DockInto(QDockWidget* pane, std::string_view host);

    // Shows the pane, bringing its host back when it is collapsed and its tab to the front.
    void ShowPane(QDockWidget* pane);

    // Esc, Shift+Esc and Shift+F1: collapse a host, or bring it back at the size it had. A host
    // whose splitter the user drags to less than 30 pixels (the bottom panel lower, a side
    // host or the bottom's right-hand host narrower) collapses too, and comes back at the size
    // it had before that drag.
    void ToggleBottom();
    void ToggleLeft();
    void ToggleRight();
    bool HostCollapsed(std::string_view host) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPane {
        QDockWidget* Widget;
        TPaneFrame* Frame;
        std::string Host;     // as last seen while the pane was on the screen
        QRect FloatingBounds; // where the pane floats, also while it is docked
        bool OnTop = true;    // while it floats; a pane torn off anew starts on top
        bool Pressed = false; // a mouse button went down on its title, which may drag it
    };

    // A splitter the user is dragging: the host beside it (the bottom-left host stands for the
    // whole bottom panel), where that host was and the sizes the hosts had when it began.
    struct TSplitterDrag {
        std::string Host;
        QRect Area;
        THostSizes Sizes;
    };

    QMainWindow& Window;
    std::vector<TPane> Panes;
    std::optional<TSplitterDrag> SplitterDrag;
    THostSizes Sizes;
    // Host sizes follow the user's dragging only once the stored ones are applied.
    bool TrackingSizes = false;
    bool SizesPending = false;
    bool Placing = false; // Corvid itself moves panes, and knows where to
    std::vector<QDockWidget*> Collapsed[HostCount];

    TPane* Find(const QDockWidget* pane);
    const TPane* Find(const QDockWidget* pane) const;
    QMenu* MakePaneMenu(QDockWidget* pane);
    // A pane that floats becomes a tool window, one that docks a pane of the main window again.
    void FloatingChanged(QDockWidget* pane, bool floating);
    // Gives the floating pane's window the stay-on-top style it should have; not while a
    // button is down on it, since a new style makes a new window, which would end a drag.
    void ApplyStayOnTop(QDockWidget* pane);
    // Records the host of every pane on the screen, for when it is hidden.
    void RememberHosts();
    void SettleLayout() const;
    std::string LiveHostOf(const QDockWidget* pane) const;
    QTabBar* TabStripOf(const QDockWidget* pane) const;
    int GroupX(const QDockWidget* pane) const;
    // Whether the pane shows: not hidden, and the front tab of its group.
    bool InFront(const QDockWidget* pane) const;
    std::vector<QDockWidget*> PanesIn(std::string_view host) const;
    QDockWidget* FirstIn(std::string_view host, const QDockWidget* except) const;
    bool AnyVisibleIn(std::string_view host) const;
    // Where the host's panes in front and their tab strips are; empty when none shows.
    void WindowEvent(const QEvent& event);
    int SplitterWidth() const;
    QRect HostArea(std::string_view host) const;
    std::optional<TSplitterDrag> SplitterAt(QPoint point) const;
    void SplitterReleased(QPoint point);
    void Collapse(std::string_view host);
    void CollapseBottom();
    void Restore(std::string_view host);
    void Toggle(std::string_view host);
    void ApplySizes();
    QDockWidget* FirstShownIn(std::string_view host) const;
    void ResizeHost(std::string_view host, int size);
    int SizeOf(std::string_view host) const;
    void RecordSize(const QDockWidget* pane);
    void RaiseFront();
};

} // namespace corvid
