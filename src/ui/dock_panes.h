#pragma once

#include "workspace/docking_layout.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QDockWidget;
class QMainWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace corvid {

// The docking panes of the main window as Qt dock widgets. The bottom dock area holds two page
// controls side by side ("PageControlL", the leftmost tab group, and "PageControlR" right of
// it), the left and right areas hold "PageControlTL" and "PageControlTR", the top area
// "PageControlT", and a pane may float. Wherever the user drags a pane, its host is where it
// is now: the host commands, the pane menu and the stored layout all follow it.
class TDockPanes : public QObject {
public:
    explicit TDockPanes(QMainWindow& window);

    // Registers every pane in PaneNames order, with its View > Windows item (Ctrl+0 to Ctrl+9
    // for the first ten) and its menu. A pane without content says so in one line.
    void Register(QMenu& windowsMenu);

    QDockWidget* Pane(std::string_view name) const;
    void SetContent(std::string_view name, QWidget* content);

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

    // Esc, Shift+Esc and Shift+F1: collapse a host, or bring it back at the size it had.
    void ToggleBottom();
    void ToggleLeft();
    void ToggleRight();
    bool HostCollapsed(std::string_view host) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPane {
        QDockWidget* Widget;
        std::string Host;     // as last seen while the pane was on the screen
        QRect FloatingBounds; // where the pane floats, also while it is docked
    };

    QMainWindow& Window;
    std::vector<TPane> Panes;
    THostSizes Sizes;
    // Host sizes follow the user's dragging only once the stored ones are applied.
    bool TrackingSizes = false;
    bool SizesPending = false;
    bool Placing = false; // Corvid itself moves panes, and knows where to
    std::vector<QDockWidget*> Collapsed[HostCount];

    TPane* Find(const QDockWidget* pane);
    const TPane* Find(const QDockWidget* pane) const;
    QMenu* MakePaneMenu(QDockWidget* pane);
    void StayOnTop(QDockWidget* pane, bool onTop);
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
    void Collapse(std::string_view host);
    void Restore(std::string_view host);
    void Toggle(std::string_view host);
    void ApplySizes();
    void ResizeHost(std::string_view host, int size);
    int SizeOf(std::string_view host) const;
    void RecordSize(const QDockWidget* pane);
    void RaiseFront();
};

} // namespace corvid
