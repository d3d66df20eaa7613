#pragma once

#include "corvid/plugin_abi.h"
#include "foundation/notifier.h"
#include "platform/shared_library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvid {

class TPluginSettings;

// A simulator offered by a plug-in: an item of the "Target" menu.
struct TSimulatorItem {
    std::string Caption;
    std::string Hint;
    IHC11Simulator* Simulator; // the plug-in keeps it alive; the host counts only what it holds
};

// A hardware device offered by a plug-in: an item of the "Hardware" menu, checked while the
// device is attached to the active simulator.
struct TDeviceItem {
    std::string Caption;
    std::string Hint;
    HardwareDevice* Device;
    bool Checked = false;
};

// The IDE's side of the plug-ins: it loads the libraries, gives them the two host interfaces,
// lists the simulators and devices they register, keeps the active simulator and the attached
// devices, forwards the devices' requests to the simulator, and keeps the choice in the
// settings. The menus show the lists and call the choices.
//
// Threads: everything on the window thread, except the HardwareHost calls that devices make
// while a run thread runs the simulator; those only forward to the simulator (which takes calls
// from two threads) or to the settings store (which locks). A device asks to be detached (slot
// 4) on the window thread only, as that changes the menus.
class TSimulatorHost {
public:
    explicit TSimulatorHost(TPluginSettings& settings);
    ~TSimulatorHost();
    TSimulatorHost(const TSimulatorHost&) = delete;
    TSimulatorHost& operator=(const TSimulatorHost&) = delete;

    // Loads each library (absolute paths) and calls its entry points: the hardware entry first,
    // then the simulator entry, each by its name or the name with a leading '_'. A library that
    // cannot be loaded or exports neither is skipped; the reasons are kept in Skipped.
    void LoadPlugins(const std::vector<std::string>& libraries);
    std::vector<std::string> Skipped;
    // The libraries that were loaded, by their absolute paths.
    std::vector<std::string> LoadedLibraries() const;

    const std::vector<TSimulatorItem>& Simulators() const { return SimulatorItems; }
    const std::vector<TDeviceItem>& Devices() const { return DeviceItems; }
    // The evaluation board is the target ("HC11 Board" checked), or the active simulator.
    bool BoardIsTarget() const { return BoardChecked; }
    // The index of the checked simulator item; -1 before one was chosen.
    int CheckedSimulator() const { return CheckedSimulatorIndex; }
    IHC11Simulator* ActiveSimulator() const { return Active; }
    // Set when a new simulator was chosen: the program must be loaded into it again.
    bool ReloadNeeded = false;
    // The native id of the main window, which the devices' windows belong to; 0: none.
    uint64_t HostWindow = 0;

    // "HC11 Board": the board becomes the target (to be loaded before the next command when it
    // was not); the active simulator stays chosen.
    void ChooseBoard();
    // A simulator item: it becomes the target, and the active simulator when it was not.
    void ChooseSimulator(int index);
    // A device item: attaches or detaches it; nothing without an active simulator.
    void ToggleDevice(int index);
    void ShowAllHardware();
    void HideAllHardware();
    void ResetDevices();
    void NotifyDevicesRunning(bool running);

    // The stored choice of simulator and devices, after the configuration was read; and
    // written back before it is saved (the devices save their own settings too).
    void LoadHardwareSettings();
    void SaveHardwareSettings();

    // A list, a check mark or the target changed: the menus follow.
    TNotifier<> Changed;

private:
    struct TSimulatorHostFace {
        SimulatorHost Interface; // first: the plug-in's pointer is this object's
        TSimulatorHost* Owner;
    };
    struct THardwareHostFace {
        HardwareHost Interface;
        TSimulatorHost* Owner;
    };
    friend struct THostSlots;

    TPluginSettings& Settings;
    TSimulatorHostFace SimulatorFace;
    THardwareHostFace HardwareFace;
    std::vector<TSharedLibrary> Libraries;
    std::vector<TSimulatorItem> SimulatorItems;
    std::vector<TDeviceItem> DeviceItems;
    std::vector<HardwareDevice*> Attached; // in attaching order, each with a reference
    IHC11Simulator* Active = nullptr;      // with a reference
    int CheckedSimulatorIndex = -1;
    bool BoardChecked = true;

    void Register(IHC11Simulator* simulator);
    void Register(HardwareDevice* device);
    void Attach(TDeviceItem& item);
    void Detach(TDeviceItem& item);
    // A device's own request to go (HardwareHost slot 4), after the simulator let it go.
    void DetachedItself(HardwareDevice* device);
    // The device leaves the attached list, and its reference goes back.
    void Forget(HardwareDevice* device);
};

} // namespace corvid
