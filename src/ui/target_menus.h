#pragma once

#include "foundation/notifier.h"
#include "ui/command_menus.h"

#include <QObject>

#include <vector>

class QAction;

namespace corvid {

class TCommandRouter;
class TSimulatorHost;

// The plug-ins' items of the "Target" and "Hardware" menus: one per simulator, checked while it
// is the chosen one, and one per device, checked while it is attached; with the plug-in's
// description as the hint. They follow the host's lists and choices, and a click chooses
// through the router.
class TTargetMenus : public QObject {
    Q_OBJECT

public:
    TTargetMenus(TSimulatorHost& host, TCommandRouter& router,
                 const TCommandMenus::TItemPlace& simulators,
                 const TCommandMenus::TItemPlace& devices, QObject* parent);

    // The items as the host has them now.
    void Refresh();

private:
    TSimulatorHost& Host;
    TCommandRouter& Router;
    TCommandMenus::TItemPlace SimulatorPlace;
    TCommandMenus::TItemPlace DevicePlace;
    std::vector<QAction*> SimulatorItems;
    std::vector<QAction*> DeviceItems;
    TSubscription HostChanged;

    QAction* AddItem(const TCommandMenus::TItemPlace& place, const std::string& caption,
                     const std::string& hint);
    void AddMissingItems();
};

} // namespace corvid
