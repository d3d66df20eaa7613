/*
 * Rebuilds the device items of a serial port's menu each time the menu opens: the serial devices
 * present, with the port's current device added first when it is not among them, each checkable
 * and the current one checked, and an item for typing a path. Every item goes in before the
 * place's mark and is kept in Items, so the next opening deletes it before adding anew. Choosing
 * an item runs through Router.Guarded, which sets the port's device path and reports the result on
 * the status line.
 */
#include "ui/port_menu.h"

#include "platform/comm_port_driver.h"
#include "target/board_port.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/workspace_host.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace corvid {

TPortMenu::TPortMenu(TBoardPort& port, TCommandRouter& router, TStatusLine& status,
                     const TCommandMenus::TItemPlace& place, QObject* parent)
    : QObject(parent), Port(port), Router(router), Status(status), Place(place) {
    // Connected before the first fill, so every later opening of the menu rebuilds the list.
    connect(Place.Menu, &QMenu::aboutToShow, this, &TPortMenu::Refresh);
    Refresh();
}

// The items are made anew only as the menu opens, never during a click of one of them.
void TPortMenu::Refresh() {
    for (QAction* item : Items)
        delete item;
    Items.clear();
    std::vector<std::string> devices = SerialDevicesPresent();
    const std::string chosen = Port.DevicePath();
    if (std::find(devices.begin(), devices.end(), chosen) == devices.end())
        devices.insert(devices.begin(), chosen); // kept in the settings, absent now
    for (const std::string& device : devices) {
        QAction* item = AddItem(FromFileName(device), [this, device] { Choose(device); });
        item->setCheckable(true);
        item->setChecked(device == chosen);
    }
    // A device the list cannot know: a virtual board's terminal, a link of one's own.
    AddItem("&Other...", [this] {
        bool accepted = false;
        const QString device =
            QInputDialog::getText(Place.Menu->parentWidget(), "Serial Port",
                                  "Device of " + FromBytes(ComPortName(Port.Port())) + ":",
                                  QLineEdit::Normal, FromFileName(Port.DevicePath()), &accepted);
        // A cancelled dialog or an entry of only spaces changes nothing; surrounding spaces are
        // dropped before the text becomes a file name.
        if (accepted && !device.trimmed().isEmpty())
            Choose(ToFileName(device.trimmed()));
    });
}

QAction* TPortMenu::AddItem(const QString& caption, std::function<void()> chosen) {
    auto* item = new QAction(caption, Place.Menu);
    connect(item, &QAction::triggered, this, std::move(chosen));
    // Inserting before Place.Mark keeps the items in the order they were added, all ahead of the
    // mark.
    Place.Menu->insertAction(Place.Mark, item);
    Items.push_back(item);
    return item;
}

void TPortMenu::Choose(const std::string& device) {
    // The status line gets the port's report only when the port is connected after the device path
    // has changed.
    Router.Guarded([&] {
        Port.SetDevicePath(device);
        Status.ShowStatus(ComPortName(Port.Port()) + " Is " + device +
                          (Port.Connected() ? ": " + Port.Report : ""));
    });
}

} // namespace corvid
