/*
 * Reads and writes the docking layout of the panes and the side panels through the configuration
 * store. Each pane's keys sit under the docking root in a subkey named after the pane, and the
 * panel sizes under "Host positions"; Panes is indexed in PaneNames order. Read keeps the current
 * value for any missing key, and a pane whose stored host is not one of HostNames gets an empty
 * Docked.
 */
#include "workspace/docking_layout.h"

#include "workspace/configuration_store.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr std::string_view DockingRoot = "Configuration\\Editor\\Docking windows\\";

bool IsHostName(std::string_view name) {
    return std::find(HostNames.begin(), HostNames.end(), name) != HostNames.end();
}

} // namespace

// PaneKey("Debug", "Left") gives the docking root followed by Debug\Left.
std::string PaneKey(std::string_view pane, std::string_view item) {
    return std::string(DockingRoot) + std::string(pane) + "\\" + std::string(item);
}

std::string HostKey(std::string_view item) {
    return std::string(DockingRoot) + "Host positions\\" + std::string(item);
}

TDockingLayout TDockingLayout::Defaults(int bottomHeight) {
    TDockingLayout layout;
    layout.Hosts.BottomPanelHeight = bottomHeight;
    layout.Panes.resize(PaneNames.size());
    // Every pane starts docked in the bottom-left host; its other fields keep TPaneLayout's
    // defaults.
    for (TPaneLayout& pane : layout.Panes)
        pane.Docked = BottomLeftHost;
    return layout;
}

void TDockingLayout::Read(TConfigurationStore& store) {
    // Resizing first lets Read run on an empty layout; panes added here keep their defaults as
    // fallbacks.
    Panes.resize(PaneNames.size());
    for (size_t index = 0; index < PaneNames.size(); ++index) {
        const std::string_view name = PaneNames[index];
        TPaneLayout& pane = Panes[index];
        // A missing key reads as BottomLeftHost, so such a pane stays docked there.
        const std::string docked = store.GetString(PaneKey(name, "Docked"), BottomLeftHost);
        pane.Docked = IsHostName(docked) ? docked : std::string();
        pane.Left = store.GetInteger(PaneKey(name, "Left"), pane.Left);
        pane.Top = store.GetInteger(PaneKey(name, "Top"), pane.Top);
        pane.Width = store.GetInteger(PaneKey(name, "Width"), pane.Width);
        pane.Height = store.GetInteger(PaneKey(name, "Height"), pane.Height);
        // Only a stored 1 counts as visible; any other number reads as hidden.
        pane.Visible = store.GetInteger(PaneKey(name, "Visible"), pane.Visible ? 1 : 0) == 1;
    }
    Hosts.BottomPanelWidth = store.GetInteger(HostKey("BottomPanelWidth"), Hosts.BottomPanelWidth);
    Hosts.BottomPanelHeight =
        store.GetInteger(HostKey("BottomPanelHeight"), Hosts.BottomPanelHeight);
    Hosts.LeftPanelWidth = store.GetInteger(HostKey("LeftPanelWidth"), Hosts.LeftPanelWidth);
    Hosts.RightPanelWidth = store.GetInteger(HostKey("RightPanelWidth"), Hosts.RightPanelWidth);
}

void TDockingLayout::Write(TConfigurationStore& store) const {
    store.SetInteger(HostKey("BottomPanelWidth"), Hosts.BottomPanelWidth);
    store.SetInteger(HostKey("BottomPanelHeight"), Hosts.BottomPanelHeight);
    store.SetInteger(HostKey("LeftPanelWidth"), Hosts.LeftPanelWidth);
    store.SetInteger(HostKey("RightPanelWidth"), Hosts.RightPanelWidth);
    // Stops at the shorter of Panes and PaneNames.
    for (size_t index = 0; index < Panes.size() && index < PaneNames.size(); ++index) {
        const std::string_view name = PaneNames[index];
        const TPaneLayout& pane = Panes[index];
        store.SetInteger(PaneKey(name, "Left"), pane.Left);
        store.SetInteger(PaneKey(name, "Top"), pane.Top);
        store.SetInteger(PaneKey(name, "Width"), pane.Width);
        store.SetInteger(PaneKey(name, "Height"), pane.Height);
        const bool docked = !pane.Docked.empty();
        // A pane with no host is saved as not visible whatever Visible says, and its Docked key as
        // empty.
        store.SetInteger(PaneKey(name, "Visible"), docked && pane.Visible ? 1 : 0);
        store.SetString(PaneKey(name, "Docked"), docked ? pane.Docked : std::string());
    }
}

} // namespace corvid
