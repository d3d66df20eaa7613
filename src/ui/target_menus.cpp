/*
 * Keeps checkable actions in two menus in step with the simulator host. Refresh runs on the host's
 * Changed and after each click. It first appends actions for entries the host has gained, then
 * sets every check mark from the host's state. Items are matched to the host's lists by index,
 * each click handler holding its index, and actions are only ever appended.
 */
#include "ui/target_menus.h"

#include "target/simulator_host.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"

#include <QAction>
#include <QMenu>

namespace corvid {

TTargetMenus::TTargetMenus(TSimulatorHost& host, TCommandRouter& router,
                           const TCommandMenus::TItemPlace& simulators,
                           const TCommandMenus::TItemPlace& devices, QObject* parent)
    : QObject(parent), Host(host), Router(router), SimulatorPlace(simulators), DevicePlace(devices),
      HostChanged(host.Changed.Subscribe([this] { Refresh(); })) {
    // Adds items for the plug-ins already registered.
    Refresh();
}

QAction* TTargetMenus::AddItem(const TCommandMenus::TItemPlace& place, const std::string& caption,
                               const std::string& hint) {
    // The action is parented to its menu, so the menu deletes it.
    auto* action = new QAction(FromBytes(caption), place.Menu);
    action->setStatusTip(FromBytes(hint));
    action->setToolTip(FromBytes(hint));
    action->setCheckable(true);
    // Each new item goes just before the place's mark, so items keep the order of the host's list.
    place.Menu->insertAction(place.Mark, action);
    return action;
}

// Items join as plug-ins register; none ever goes, so an item is never deleted while its own
// click is being handled.
void TTargetMenus::AddMissingItems() {
    const auto& simulators = Host.Simulators();
    // Starts at the count already made: with 2 items and 3 simulators, only index 2 is added.
    for (size_t index = SimulatorItems.size(); index < simulators.size(); ++index) {
        QAction* action =
            AddItem(SimulatorPlace, simulators[index].Caption, simulators[index].Hint);
        connect(action, &QAction::triggered, this, [this, index] {
            Router.Guarded([&] { Host.ChooseSimulator(static_cast<int>(index)); });
            Refresh(); // the click's own check mark yields to the host's choice
        });
        SimulatorItems.push_back(action);
    }
    const auto& devices = Host.Devices();
    for (size_t index = DeviceItems.size(); index < devices.size(); ++index) {
        QAction* action = AddItem(DevicePlace, devices[index].Caption, devices[index].Hint);
        connect(action, &QAction::triggered, this, [this, index] {
            Router.Guarded([&] { Host.ToggleDevice(static_cast<int>(index)); });
            Refresh();
        });
        DeviceItems.push_back(action);
    }
}

void TTargetMenus::Refresh() {
    AddMissingItems();
    for (size_t index = 0; index < SimulatorItems.size(); ++index)
        SimulatorItems[index]->setChecked(static_cast<int>(index) == Host.CheckedSimulator());
    for (size_t index = 0; index < DeviceItems.size(); ++index)
        DeviceItems[index]->setChecked(Host.Devices()[index].Checked);
}

} // namespace corvid
