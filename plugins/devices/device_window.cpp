#include "devices/device_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace corvid {

namespace {

QString StatusText(DeviceState state) {
    switch (state) {
    case DeviceState::Detached:
        return QStringLiteral("Not attached");
    case DeviceState::Stopped:
        return QStringLiteral("Stopped");
    case DeviceState::Running:
        return QStringLiteral("Running");
    }
    return {};
}

} // namespace

DeviceWindow::DeviceWindow(const Device& device)
    : QWidget(nullptr, Qt::Tool), Subject(device), Body(new QWidget(this)),
      Status(new QLabel(this)) {
    setWindowTitle(QString::fromLatin1(device.Name()));
    Status->setObjectName(QStringLiteral("status"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Body, 1);
    layout->addWidget(Status);
    RefreshTimer.setSingleShot(true);
    connect(&RefreshTimer, &QTimer::timeout, this, [this] { RefreshNow(); });
}

void DeviceWindow::Show() {
    if (!Placed) {
        JoinHostWindow();
        Place(Subject.StoredPlacement());
        Placed = true;
    }
    show();
    raise();
    RefreshNow();
}

void DeviceWindow::Hide() {
    hide();
}

// The timer belongs to the user-interface thread, so the request travels there first.
void DeviceWindow::ScheduleRefresh() {
    if (RefreshPending.exchange(true))
        return;
    WindowThread.Post([this] {
        const qint64 since = SinceRefresh.isValid() ? SinceRefresh.elapsed() : MinimumInterval;
        RefreshTimer.start(static_cast<int>(std::max<qint64>(0, MinimumInterval - since)));
    });
}

// A hidden window is brought up to date when it is shown. The request is taken back before the
// state is read, so a change made meanwhile asks again.
void DeviceWindow::RefreshNow() {
    RefreshPending = false;
    if (!isVisible())
        return;
    SinceRefresh.start();
    Status->setText(StatusText(Subject.State()));
    Refresh();
}

WindowPlacement DeviceWindow::Placement() const {
    if (!Placed)
        return Subject.StoredPlacement();
    return {x(), y(), width(), height()};
}

// The host names its window by its native id; in the host's own process that is a widget.
void DeviceWindow::JoinHostWindow() {
    const uint64_t id = Subject.HostWindow();
    HostWindow = id ? QWidget::find(static_cast<WId>(id)) : nullptr;
    if (!HostWindow)
        return;
    create();
    windowHandle()->setTransientParent(HostWindow->windowHandle());
}

// A place that no screen shows any more (a monitor unplugged, a hand-edited configuration)
// keeps only the size, within the screen, and the window goes beside the host's window like a
// window never placed; without a host window the window manager places it.
void DeviceWindow::Place(const WindowPlacement& placement) {
    const QPoint corner(placement.Left, placement.Top);
    const QScreen* screen = placement.Known() ? QGuiApplication::screenAt(corner) : nullptr;
    const QScreen* sizing = screen ? screen : QGuiApplication::primaryScreen();
    if (placement.Known())
        resize(QSize(placement.Width, placement.Height)
                   .boundedTo(sizing ? sizing->availableGeometry().size() : QSize()));
    else
        adjustSize();
    if (screen)
        move(corner);
    else if (HostWindow)
        move(SpotBesideHostWindow());
}

// On the right of the host's window where the screen has room, else just inside its right
// edge; level with the top of its content (below its menu bar), and further down past the
// host's tool windows already there while the screen has room.
QPoint DeviceWindow::SpotBesideHostWindow() const {
    const QRect screen = HostWindow->screen()->availableGeometry();
    const QRect host = HostWindow->frameGeometry();
    const int width = frameGeometry().width();
    const int outside = host.right() + 1;
    const int x = outside + width <= screen.right() + 1
                      ? outside
                      : std::max(screen.left(), std::min(outside, screen.right() + 1) - width);
    const auto* mainWindow = qobject_cast<const QMainWindow*>(HostWindow.data());
    const QWidget* menu = mainWindow ? mainWindow->menuWidget() : nullptr;
    const int top = menu && menu->isVisible() ? menu->mapToGlobal(QPoint(0, menu->height())).y()
                                              : HostWindow->geometry().top();
    QRect spot(QPoint(x, top), frameGeometry().size());
    const std::vector<QRect> others = OtherToolWindows();
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& other : others)
            if (spot.intersects(other) &&
                other.bottom() + 1 + spot.height() <= screen.bottom() + 1) {
                spot.moveTop(other.bottom() + 1);
                moved = true;
            }
    }
    return spot.topLeft();
}

std::vector<QRect> DeviceWindow::OtherToolWindows() const {
    std::vector<QRect> frames;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && window->windowType() == Qt::Tool &&
            window->windowHandle() &&
            window->windowHandle()->transientParent() == HostWindow->windowHandle())
            frames.push_back(window->frameGeometry());
    return frames;
}

} // namespace corvid
