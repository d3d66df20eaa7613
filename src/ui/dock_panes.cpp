#include "ui/dock_panes.h"

#include "foundation/value_scope.h"
#include "ui/pane_frame.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace corvid {

namespace {

constexpr QRect RegisteredBounds(0, 0, 400, 200);
constexpr int SmallestFloatingSide = 50;
constexpr int SmallestRestoredSize = 10;
// A host dragged smaller than this collapses.
constexpr int SmallestDraggedSize = 30;
constexpr int RestoredMinimum = 300;
// Panes of one tab group sit at one place; a group further right than this is another one.
constexpr int GroupOffset = 10;

int HostIndex(std::string_view host) {
    const auto found = std::find(HostNames.begin(), HostNames.end(), host);
    return found == HostNames.end() ? -1 : static_cast<int>(found - HostNames.begin());
}

bool IsBottom(std::string_view host) {
    return host == BottomLeftHost || host == BottomRightHost;
}

Qt::DockWidgetArea AreaOf(std::string_view host) {
    if (host == LeftHost)
        return Qt::LeftDockWidgetArea;
    if (host == RightHost)
        return Qt::RightDockWidgetArea;
    if (host == TopHost)
        return Qt::TopDockWidgetArea;
    return Qt::BottomDockWidgetArea;
}

QString NameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The one line a pane shows until its content is built.
QWidget* PlaceholderFor(const QString& name, QWidget* parent) {
    auto* label = new QLabel(name + " is not available yet in this version of Corvid.", parent);
    label->setObjectName("Placeholder");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(6);
    return label;
}

} // namespace

TDockPanes::TDockPanes(QMainWindow& window) : QObject(&window), Window(window) {
    Window.installEventFilter(this);
}

void TDockPanes::Register(QMenu& windowsMenu) {
    for (size_t index = 0; index < PaneNames.size(); ++index) {
        const QString name = NameOf(PaneNames[index]);
        auto* pane = new QDockWidget(name, &Window);
        pane->setObjectName(name);
        pane->installEventFilter(this);
        QMenu* menu = MakePaneMenu(pane);
        auto* frame = new TPaneFrame(name, *menu, pane);
        frame->SetContent(PlaceholderFor(name, frame));
        pane->setWidget(frame);
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, menu,
                [pane, menu](const QPoint& point) { menu->popup(pane->mapToGlobal(point)); });
        // Where the user drops a pane is known once the layout has placed it; where Corvid puts
        // one it knows already.
        const auto remember = [this] {
            if (!Placing)
                QTimer::singleShot(0, this, &TDockPanes::RememberHosts);
        };
        connect(pane, &QDockWidget::dockLocationChanged, this, remember);
        connect(pane, &QDockWidget::topLevelChanged, this, remember);
        connect(pane, &QDockWidget::topLevelChanged, this,
                [this, pane](bool floating) { FloatingChanged(pane, floating); });

        QAction* item = windowsMenu.addAction(name);
        if (index <= 9)
            item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + index)));
        connect(item, &QAction::triggered, this, [this, pane] { ShowPane(pane); });
        Panes.push_back({pane, frame, std::string(BottomLeftHost), RegisteredBounds});
    }
}

// The pane's "&Options" menu, in the floating pane's menu bar and on the title's right button:
// "&Stay On Top", "&Dock" to a side, "&Menu" to show or hide the menu bar, "&Hide". Made once.
QMenu* TDockPanes::MakePaneMenu(QDockWidget* pane) {
    auto* menu = new QMenu("&Options", pane);
    menu->setObjectName("PaneMenu");
    QAction* onTop = menu->addAction("&Stay On Top");
    onTop->setCheckable(true);
    connect(onTop, &QAction::triggered, this, [this, pane](bool on) {
        Find(pane)->OnTop = on;
        ApplyStayOnTop(pane);
    });
    menu->addSeparator();
    QMenu* dock = menu->addMenu("&Dock");
    const std::pair<const char*, std::string_view> sides[] = {
        {"&Left", LeftHost}, {"&Right", RightHost}, {"&Top", TopHost}, {"&Bottom", BottomLeftHost}};
    for (const auto& [caption, host] : sides)
        connect(dock->addAction(caption), &QAction::triggered, this,
                [this, pane, host] { DockInto(pane, host); });
    menu->addSeparator();
    QMenu* menuBar = menu->addMenu("&Menu");
    // The key is the "Menu" key of the tool window, which works while the menu bar is away.
    QAction* showMenu = menuBar->addAction("&Show Menu\tAlt+M");
    QAction* hideMenu = menuBar->addAction("&Hide Menu");
    connect(showMenu, &QAction::triggered, this, [this, pane] { Frame(pane).SetMenuShown(true); });
    connect(hideMenu, &QAction::triggered, this, [this, pane] { Frame(pane).SetMenuShown(false); });
    menu->addSeparator();
    connect(menu->addAction("&Hide"), &QAction::triggered, pane, &QWidget::hide);
    connect(menu, &QMenu::aboutToShow, this, [this, pane, onTop, menuBar] {
        onTop->setEnabled(pane->isFloating());
        onTop->setChecked(pane->isFloating() && Find(pane)->OnTop);
        menuBar->setEnabled(pane->isFloating());
    });
    return menu;
}

void TDockPanes::FloatingChanged(QDockWidget* pane, bool floating) {
    TPane* entry = Find(pane);
    entry->Frame->SetFloating(floating);
    pane->setWindowTitle(floating ? QString("Tool Window") : pane->objectName());
    if (!floating)
        return;
    entry->OnTop = true;
    entry->Frame->SetMenuShown(true);
    QTimer::singleShot(0, this, [this, pane] { ApplyStayOnTop(pane); });
}

void TDockPanes::ApplyStayOnTop(QDockWidget* pane) {
    const TPane& entry = *Find(pane);
    if (!pane->isFloating() || entry.Pressed ||
        pane->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == entry.OnTop)
        return; // a button's release tries again
    const bool shown = pane->isVisible();
    pane->setWindowFlag(Qt::WindowStaysOnTopHint, entry.OnTop);
    pane->setVisible(shown); // a change of window flags hides the window
}

QDockWidget* TDockPanes::Pane(std::string_view name) const {
    for (size_t index = 0; index < PaneNames.size() && index < Panes.size(); ++index)
        if (PaneNames[index] == name)
            return Panes[index].Widget;
    return nullptr;
}

void TDockPanes::SetContent(std::string_view name, QWidget* content) {
    if (QDockWidget* pane = Pane(name))
        Frame(pane).SetContent(content);
}

TPaneFrame& TDockPanes::Frame(const QDockWidget* pane) const {
    return *Find(pane)->Frame;
}

TDockPanes::TPane* TDockPanes::Find(const QDockWidget* pane) {
    for (TPane& entry : Panes)
        if (entry.Widget == pane)
            return &entry;
    return nullptr;
}

const TDockPanes::TPane* TDockPanes::Find(const QDockWidget* pane) const {
    return const_cast<TDockPanes*>(this)->Find(pane);
}

// ---- where panes are ------------------------------------------------------------------------

// The tab strip the main window shows for the pane's tab group; none for a pane on its own.
QTabBar* TDockPanes::TabStripOf(const QDockWidget* pane) const {
    if (Window.tabifiedDockWidgets(const_cast<QDockWidget*>(pane)).isEmpty())
        return nullptr;
    for (QTabBar* strip : Window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (strip->isHidden())
            continue;
        for (int tab = 0; tab < strip->count(); ++tab)
            if (strip->tabText(tab) == pane->windowTitle())
                return strip;
    }
    return nullptr;
}

// The panes behind the front tab of a group are moved out of sight rather than hidden: where
// a group is, its tab strip tells.
int TDockPanes::GroupX(const QDockWidget* pane) const {
    const QTabBar* strip = TabStripOf(pane);
    return strip ? strip->x() : pane->x();
}

bool TDockPanes::InFront(const QDockWidget* pane) const {
    if (pane->isHidden())
        return false;
    const QTabBar* strip = TabStripOf(pane);
    return !strip || strip->tabText(strip->currentIndex()) == pane->windowTitle();
}

// The bottom area's groups are told apart by their position, the leftmost being
// "PageControlL".
std::string TDockPanes::LiveHostOf(const QDockWidget* pane) const {
    if (pane->isFloating())
        return {};
    switch (Window.dockWidgetArea(const_cast<QDockWidget*>(pane))) {
    case Qt::LeftDockWidgetArea:
        return std::string(LeftHost);
    case Qt::RightDockWidgetArea:
        return std::string(RightHost);
    case Qt::TopDockWidgetArea:
        return std::string(TopHost);
    default:
        break;
    }
    const int x = GroupX(pane);
    int leftmost = x;
    for (const TPane& other : Panes)
        if (!other.Widget->isHidden() && !other.Widget->isFloating() &&
            Window.dockWidgetArea(other.Widget) == Qt::BottomDockWidgetArea)
            leftmost = std::min(leftmost, GroupX(other.Widget));
    return std::string(x > leftmost + GroupOffset ? BottomRightHost : BottomLeftHost);
}

// Only a pane on the screen has a place to judge by; a hidden one is where it was last seen.
std::string TDockPanes::HostOf(const QDockWidget* pane) const {
    if (pane->isFloating())
        return {};
    if (Window.isVisible() && !pane->isHidden())
        return LiveHostOf(pane);
    const TPane* entry = Find(pane);
    return entry ? entry->Host : std::string();
}

// Positions and sizes as they are about to be shown, not as they were before the last change.
void TDockPanes::SettleLayout() const {
    if (QLayout* layout = Window.layout(); layout && Window.isVisible())
        layout->activate();
}

void TDockPanes::RememberHosts() {
    if (!Window.isVisible())
        return;
    SettleLayout();
    for (TPane& pane : Panes)
        if (!pane.Widget->isHidden())
            pane.Host = LiveHostOf(pane.Widget);
}

std::vector<QDockWidget*> TDockPanes::PanesIn(std::string_view host) const {
    std::vector<QDockWidget*> panes;
    for (const TPane& pane : Panes)
        if (HostOf(pane.Widget) == host)
            panes.push_back(pane.Widget);
    return panes;
}

QDockWidget* TDockPanes::FirstIn(std::string_view host, const QDockWidget* except) const {
    for (QDockWidget* pane : PanesIn(host))
        if (pane != except)
            return pane;
    return nullptr;
}

bool TDockPanes::AnyVisibleIn(std::string_view host) const {
    const std::vector<QDockWidget*> panes = PanesIn(host);
    return std::any_of(panes.begin(), panes.end(),
                       [](const QDockWidget* pane) { return !pane->isHidden(); });
}

void TDockPanes::DockInto(QDockWidget* pane, std::string_view host) {
    RememberHosts();
    TPane* entry = Find(pane);
    if (!entry || HostIndex(host) < 0)
        return;
    QDockWidget* group = FirstIn(host, pane);
    const TValueScope placing(Placing, true);
    pane->setFloating(false);
    if (group)
        Window.tabifyDockWidget(group, pane);
    else // the bottom's right-hand group goes beside the left-hand one
        Window.addDockWidget(AreaOf(host), pane,
                             host == BottomRightHost ? Qt::Horizontal : Qt::Vertical);
    entry->Host = std::string(host);
    pane->show();
    pane->raise();
}

// ---- the stored layout ----------------------------------------------------------------------

void TDockPanes::Apply(const TDockingLayout& layout) {
    const TValueScope placing(Placing, true);
    TrackingSizes = false;
    for (auto& collapsed : Collapsed)
        collapsed.clear();
    for (TPane& pane : Panes) {
        Window.removeDockWidget(pane.Widget);
        pane.Host.clear();
    }
    // Host by host, so that the bottom's left-hand group exists before the right-hand one.
    for (const std::string_view host : HostNames)
        for (size_t index = 0; index < Panes.size() && index < layout.Panes.size(); ++index) {
            const TPaneLayout& place = layout.Panes[index];
            if (place.Docked != host)
                continue;
            TPane& pane = Panes[index];
            pane.FloatingBounds = QRect(place.Left, place.Top, place.Width, place.Height);
            DockInto(pane.Widget, host);
            pane.Widget->setVisible(place.Visible);
        }
    for (size_t index = 0; index < Panes.size() && index < layout.Panes.size(); ++index) {
        const TPaneLayout& place = layout.Panes[index];
        if (HostIndex(place.Docked) >= 0)
            continue;
        TPane& pane = Panes[index];
        pane.FloatingBounds =
            QRect(place.Left, place.Top, std::max(place.Width, SmallestFloatingSide),
                  std::max(place.Height, SmallestFloatingSide));
        Window.addDockWidget(Qt::BottomDockWidgetArea, pane.Widget);
        pane.Widget->setFloating(true);
        pane.Widget->setGeometry(pane.FloatingBounds);
        pane.Widget->setVisible(place.Visible);
    }
    RaiseFront();
    Sizes = layout.Hosts;
    SizesPending = true;
    if (Window.isVisible())
        ApplySizes();
}

// The messages are what a user looks at first in the bottom host.
void TDockPanes::RaiseFront() {
    for (const std::string_view host : HostNames)
        if (QDockWidget* first = FirstIn(host, nullptr))
            first->raise();
    if (QDockWidget* messages = Pane("Messages"); messages && !messages->isFloating())
        messages->raise();
}

TDockingLayout TDockPanes::Capture() const {
    SettleLayout();
    TDockingLayout layout;
    layout.Panes.resize(Panes.size());
    for (size_t index = 0; index < Panes.size(); ++index) {
        const TPane& pane = Panes[index];
        TPaneLayout& place = layout.Panes[index];
        const QRect bounds =
            pane.Widget->isFloating() ? pane.Widget->geometry() : pane.FloatingBounds;
        place.Docked = HostOf(pane.Widget);
        place.Left = bounds.x();
        place.Top = bounds.y();
        place.Width = bounds.width();
        place.Height = bounds.height();
        place.Visible = !place.Docked.empty() && !pane.Widget->isHidden();
    }
    layout.Hosts = Sizes;
    return layout;
}

// ---- host sizes -------------------------------------------------------------------------

int TDockPanes::SizeOf(std::string_view host) const {
    if (host == BottomLeftHost)
        return Sizes.BottomPanelHeight;
    if (host == BottomRightHost)
        return Sizes.BottomPanelWidth;
    if (host == LeftHost)
        return Sizes.LeftPanelWidth;
    if (host == RightHost)
        return Sizes.RightPanelWidth;
    return 0;
}

void TDockPanes::ApplySizes() {
    SizesPending = false;
    for (const std::string_view host : {BottomLeftHost, BottomRightHost, LeftHost, RightHost})
        ResizeHost(host, SizeOf(host));
    TrackingSizes = true;
}

QDockWidget* TDockPanes::FirstShownIn(std::string_view host) const {
    for (QDockWidget* pane : PanesIn(host))
        if (!pane->isHidden())
            return pane;
    return nullptr;
}

void TDockPanes::ResizeHost(std::string_view host, int size) {
    QDockWidget* first = FirstShownIn(host);
    if (!first || size <= 0)
        return;
    // However large it was stored, a host leaves the editor a third of the window.
    const Qt::Orientation orientation = host == BottomLeftHost ? Qt::Vertical : Qt::Horizontal;
    const int room = orientation == Qt::Vertical ? Window.height() : Window.width();
    if (Window.isVisible())
        size = std::min(size, room * 2 / 3);
    // The bottom's two hosts share the row under the editor: given only the right-hand one's
    // width, the main window would scale both by the widths they had before.
    QDockWidget* left = host == BottomRightHost ? FirstShownIn(BottomLeftHost) : nullptr;
    const int row = Window.centralWidget() ? Window.centralWidget()->width() : 0;
    const int leftSize = row - size - SplitterWidth();
    if (left && leftSize > 0)
        Window.resizeDocks({left, first}, {leftSize, size}, orientation);
    else
        Window.resizeDocks({first}, {size}, orientation);
}

// A docked pane resized while on the screen tells how large the user made its host. The
// bottom panel's height includes the tab strip under a group of panes.
void TDockPanes::RecordSize(const QDockWidget* pane) {
    const std::string host = LiveHostOf(pane);
    const QTabBar* strip = TabStripOf(pane);
    const int groupHeight = pane->height() + (strip ? strip->height() : 0);
    if (host == BottomLeftHost) {
        Sizes.BottomPanelHeight = groupHeight;
    } else if (host == BottomRightHost) {
        Sizes.BottomPanelHeight = groupHeight;
        Sizes.BottomPanelWidth = pane->width();
    } else if (host == LeftHost) {
        Sizes.LeftPanelWidth = pane->width();
    } else if (host == RightHost) {
        Sizes.RightPanelWidth = pane->width();
    }
}

bool TDockPanes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &Window) {
        WindowEvent(*event);
        return false;
    }
    auto* pane = qobject_cast<QDockWidget*>(watched);
    if (pane && (event->type() == QEvent::MouseButtonPress ||
                 event->type() == QEvent::MouseButtonRelease)) {
        Find(pane)->Pressed = event->type() == QEvent::MouseButtonPress;
        QTimer::singleShot(0, this, [this, pane] { ApplyStayOnTop(pane); });
    }
    const bool placed = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (!pane || !placed || !pane->isVisible())
        return false;
    if (pane->isFloating()) {
        if (TPane* entry = Find(pane))
            entry->FloatingBounds = pane->geometry();
    } else if (event->type() == QEvent::Resize && TrackingSizes && Window.isVisible()) {
        RecordSize(pane);
    }
    return false;
}

// The main window itself takes the presses on the splitters between the hosts and the editor.
void TDockPanes::WindowEvent(const QEvent& event) {
    const auto leftButton = [&event] {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        return mouse.button() == Qt::LeftButton ? std::optional(mouse.position().toPoint())
                                                : std::nullopt;
    };
    switch (event.type()) {
    case QEvent::Show:
        if (SizesPending)
            QTimer::singleShot(0, this, [this] {
                if (SizesPending)
                    ApplySizes();
            });
        break;
    case QEvent::MouseButtonPress:
        if (const auto point = leftButton())
            SplitterDrag = SplitterAt(*point);
        break;
    case QEvent::MouseButtonRelease:
        if (const auto point = leftButton(); point && SplitterDrag)
            SplitterReleased(*point);
        break;
    default:
        break;
    }
}

// ---- splitters -------------------------------------------------------------------------------

int TDockPanes::SplitterWidth() const {
    return Window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &Window);
}

QRect TDockPanes::HostArea(std::string_view host) const {
    QRect area;
    for (const QDockWidget* pane : PanesIn(host)) {
        if (pane->isFloating() || !InFront(pane))
            continue;
        area = area.united(pane->geometry());
        if (const QTabBar* strip = TabStripOf(pane))
            area = area.united(strip->geometry());
    }
    return area;
}

// The splitter at the point and the host it sizes: the one along the inner edge of a host,
// or the one between the bottom's two hosts.
std::optional<TDockPanes::TSplitterDrag> TDockPanes::SplitterAt(QPoint point) const {
    SettleLayout();
    const int reach = SplitterWidth() + 1;
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const QRect bottomLeft = HostArea(BottomLeftHost);
    const QRect bottomRight = HostArea(BottomRightHost);
    const QRect bottom = bottomLeft.united(bottomRight);
    const QRect left = HostArea(LeftHost);
    const QRect right = HostArea(RightHost);
    const auto drag = [this](std::string_view host, const QRect& area) {
        return std::optional<TSplitterDrag>({std::string(host), area, Sizes});
    };
    if (!bottom.isEmpty() && within(point.y(), bottom.top() - reach, bottom.top() - 1) &&
        within(point.x(), bottom.left(), bottom.right()))
        return drag(BottomLeftHost, bottom);
    if (!bottomLeft.isEmpty() && !bottomRight.isEmpty() &&
        within(point.x(), bottomRight.left() - reach, bottomRight.left() - 1) &&
        within(point.y(), bottomRight.top(), bottomRight.bottom()))
        return drag(BottomRightHost, bottomRight);
    if (!left.isEmpty() && within(point.x(), left.right() + 1, left.right() + reach) &&
        within(point.y(), left.top(), left.bottom()))
        return drag(LeftHost, left);
    if (!right.isEmpty() && within(point.x(), right.left() - reach, right.left() - 1) &&
        within(point.y(), right.top(), right.bottom()))
        return drag(RightHost, right);
    return std::nullopt;
}

// How large the host would be with its splitter where the button came up decides, not how far
// the panes inside let it shrink. The main window ends its own move first.
void TDockPanes::SplitterReleased(QPoint point) {
    const TSplitterDrag drag = *SplitterDrag;
    SplitterDrag.reset();
    const QRect& area = drag.Area;
    const int size = drag.Host == BottomLeftHost ? area.bottom() - point.y()
                     : drag.Host == LeftHost     ? point.x() - area.left()
                                                 : area.right() - point.x();
    if (size >= SmallestDraggedSize)
        return;
    QTimer::singleShot(0, this, [this, drag] {
        Sizes = drag.Sizes;
        RememberHosts();
        if (drag.Host == BottomLeftHost)
            CollapseBottom();
        else
            Collapse(drag.Host);
    });
}

// ---- collapsing and restoring hosts ----------------------------------------------------------

bool TDockPanes::HostCollapsed(std::string_view host) const {
    const int index = HostIndex(host);
    return index >= 0 && !Collapsed[index].empty();
}

// The panes in front of their tab groups go last, so that restoring, which shows the panes in
// order, brings them to the front again.
void TDockPanes::Collapse(std::string_view host) {
    std::vector<QDockWidget*>& hidden = Collapsed[HostIndex(host)];
    std::vector<QDockWidget*> front;
    for (QDockWidget* pane : PanesIn(host)) {
        if (pane->isHidden())
            continue;
        (InFront(pane) ? front : hidden).push_back(pane);
    }
    hidden.insert(hidden.end(), front.begin(), front.end());
    for (QDockWidget* pane : hidden)
        pane->hide();
}

// Shows the panes the host had, at the size it had; a tiny size opens at a usable one.
void TDockPanes::Restore(std::string_view host) {
    std::vector<QDockWidget*>& hidden = Collapsed[HostIndex(host)];
    const std::vector<QDockWidget*> panes = hidden.empty() ? PanesIn(host) : hidden;
    hidden.clear();
    // A pane shown again first reports the size it was given while out of sight.
    const TValueScope restoring(TrackingSizes, false);
    for (QDockWidget* pane : panes) {
        pane->show();
        pane->raise();
    }
    int size = SizeOf(host);
    if (size < SmallestRestoredSize)
        size = RestoredMinimum;
    ResizeHost(host, size);
}

void TDockPanes::Toggle(std::string_view host) {
    RememberHosts();
    if (AnyVisibleIn(host))
        Collapse(host);
    else
        Restore(host);
}

// The right-hand host goes first: once the left-hand panes are out of sight, the right-hand
// ones would be the leftmost, and so taken for the left-hand host.
void TDockPanes::CollapseBottom() {
    Collapse(BottomRightHost);
    Collapse(BottomLeftHost);
}

void TDockPanes::ToggleBottom() {
    RememberHosts();
    if (AnyVisibleIn(BottomLeftHost) || AnyVisibleIn(BottomRightHost))
        return CollapseBottom();
    Restore(BottomLeftHost);
    Restore(BottomRightHost);
}

void TDockPanes::ToggleLeft() {
    Toggle(LeftHost);
}

void TDockPanes::ToggleRight() {
    Toggle(RightHost);
}

// A pane chosen from View > Windows also takes the keyboard, so its keys work at once.
void TDockPanes::ShowPane(QDockWidget* pane) {
    if (QWidget* content = pane->widget())
        QTimer::singleShot(0, content, [content] { content->setFocus(Qt::ShortcutFocusReason); });
    if (pane->isFloating() && pane->isVisible()) {
        pane->raise();
        pane->activateWindow();
        return;
    }
    RememberHosts();
    const std::string host = HostOf(pane);
    const bool hostWasEmpty = !host.empty() && !AnyVisibleIn(host);
    // The whole bottom panel comes back as Esc brings it; its right-hand host alone as itself.
    const bool bottomGone = !AnyVisibleIn(BottomLeftHost) && !AnyVisibleIn(BottomRightHost);
    if (IsBottom(host) && bottomGone &&
        (HostCollapsed(BottomLeftHost) || HostCollapsed(BottomRightHost)))
        ToggleBottom();
    else if (HostCollapsed(host))
        Restore(host);
    pane->show();
    pane->raise();
    if (hostWasEmpty && !HostCollapsed(host))
        ResizeHost(host, std::max(SizeOf(host), RestoredMinimum));
}

} // namespace corvid
