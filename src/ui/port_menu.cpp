#include "ui/port_menu.h"

#include "platform/comm_port_driver.h"
#include "target/board_port.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/workspace_host.h"

#include <QAction>
#include <QMenu>

namespace corvid {

TPortMenu::TPortMenu(TBoardPort& port, TCommandRouter& router, TStatusLine& status,
                     const TCommandMenus::TItemPlace& place, QObject* parent)
    : QObject(parent), Port(port), Router(router), Status(status), Place(place) {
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
        auto* item = new QAction(FromFileName(device), Place.Menu);
        item->setCheckable(true);
        item->setChecked(device == chosen);
        connect(item, &QAction::triggered, this, [this, device] {
            Router.Guarded([&] {
                Port.SetDevicePath(device);
                Status.ShowStatus(ComPortName(Port.Port()) + " Is " + device +
                                  (Port.Connected() ? ": " + Port.Report : ""));
            });
        });
        Place.Menu->insertAction(Place.Mark, item);
        Items.push_back(item);
    }
}

} // namespace corvid
