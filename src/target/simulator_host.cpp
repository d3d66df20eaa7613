/*
 * Bridges plug-in libraries and the IDE through two C method tables whose slots all lead into
 * THostSlots. Each slot gets back the interface pointer that was handed to the plug-in, casts it
 * to the face that embeds it, and reaches the owning TSimulatorHost. Device requests then go on to
 * the active simulator or to the settings store. The host holds one reference on the active
 * simulator and one on each attached device. Every menu choice ends in Changed so the menus can
 * redraw.
 */
#include "target/simulator_host.h"

#include "foundation/number_text.h"
#include "target/plugin_settings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace corvid {

namespace {

constexpr std::string_view ActiveSimulatorKey = "Hardware\\Manager\\Active Simulator\\Index";
// Prefix of one key per device, with the device's caption appended, so two devices with the same
// caption share one stored flag.
constexpr std::string_view ActiveHardwareKey = "Hardware\\Manager\\Active Hardware\\";

// Plug-ins may hand back null strings; they become empty so std::string is never built from a null
// pointer.
std::string Text(const char* text) {
    return text ? text : "";
}

// Floating-point text as the store keeps it; a text that is not a whole number gives none.
bool ParseFloat(std::string_view text, double& value) {
    // Leading spaces are skipped but trailing ones are not: "  2.5" gives 2.5, while "2.5 " fails
    // because the parse ends before the text does.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

// Without a precision, std::to_chars writes the shortest text that reads back to the same double;
// a conversion error stores "0" instead.
std::string FloatText(double value) {
    char buffer[64];
    const auto [end, problem] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return problem == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <typename TEntry>
TEntry FindEntry(const TSharedLibrary& library, const char* name) {
    // Tries the plain name first, then the name with a leading underscore; a null result means the
    // library exports neither spelling.
    void* symbol = library.Symbol(name);
    if (!symbol)
        symbol = library.Symbol(("_" + std::string(name)).c_str());
    return reinterpret_cast<TEntry>(symbol);
}

} // namespace

// The two host tables. Each slot finds its host through the interface it was given; every
// request that needs a simulator does nothing (or gives 0) while none is active.
struct THostSlots {
    // These casts hold because each face's Interface is its first member, so the pointer a plug-in
    // passes back is also the face's address.
    static TSimulatorHost& Of(SimulatorHost* self) {
        return *reinterpret_cast<TSimulatorHost::TSimulatorHostFace*>(self)->Owner;
    }
    static TSimulatorHost& Of(HardwareHost* self) {
        return *reinterpret_cast<TSimulatorHost::THardwareHostFace*>(self)->Owner;
    }
    // Null while no simulator is active; every forwarding slot below checks it before calling
    // through.
    static IHC11Simulator* Sim(HardwareHost* self) { return Of(self).Active; }

    // Every interface id is refused, and the out pointer is cleared first when one is given.
    static int32_t QueryInterface(void*, const CorvidInterfaceId*, void** object) {
        if (object)
            *object = nullptr;
        return CORVID_E_NOINTERFACE;
    }
    // AddRef and Release both map here and count nothing; each call returns 1, and the host's
    // lifetime stays the IDE's to decide.
    static uint32_t Count(void*) { return 1; }

    // Entries without a method table are dropped, so Register can call GetName and GetDescription
    // through Methods without checking.
    static void RegisterSimulator(SimulatorHost* self, IHC11Simulator* simulator) {
        if (simulator && simulator->Methods)
            Of(self).Register(simulator);
    }
    static void RegisterDevice(HardwareHost* self, HardwareDevice* device) {
        if (device && device->Methods)
            Of(self).Register(device);
    }
    static void DetachDevice(HardwareHost* self, HardwareDevice* device) {
        // The simulator lets go first; only then does the host uncheck the menu item and drop its
        // reference. Without an active simulator the request is ignored and the device stays in
        // the attached list.
        if (IHC11Simulator* sim = Sim(self)) {
            sim->Methods->DetachDevice(sim, device);
            Of(self).DetachedItself(device);
        }
    }
    static void WatchWrites(HardwareHost* self, uint32_t address, HardwareDevice* device) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->WatchWrites(sim, address, device);
    }
    static void WatchReads(HardwareHost* self, uint32_t address, HardwareDevice* device) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->WatchReads(sim, address, device);
    }
    static void WriteByte(HardwareHost* self, uint32_t address, uint32_t value,
                          HardwareDevice* device) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->WriteByte(sim, address, value, device);
    }
    static uint32_t ReadByte(HardwareHost* self, uint32_t address) {
        IHC11Simulator* sim = Sim(self);
        return sim ? sim->Methods->ReadByte(sim, address) : 0;
    }
    static void WriteWord(HardwareHost* self, uint32_t address, uint32_t value,
                          HardwareDevice* device) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->WriteWord(sim, address, value, device);
    }
    static uint32_t ReadWord(HardwareHost* self, uint32_t address) {
        IHC11Simulator* sim = Sim(self);
        return sim ? sim->Methods->ReadWord(sim, address) : 0;
    }
    static int64_t GetCycleCount(HardwareHost* self) {
        IHC11Simulator* sim = Sim(self);
        return sim ? sim->Methods->GetCycleCount(sim) : 0;
    }
    static void DriveLine(HardwareHost* self, uint32_t value) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->DriveLine(sim, value);
    }
    static double GetSimulatedTime(HardwareHost* self) {
        IHC11Simulator* sim = Sim(self);
        return sim ? sim->Methods->GetSimulatedTime(sim) : 0;
    }
    static void RequestStop(HardwareHost* self) {
        if (IHC11Simulator* sim = Sim(self))
            sim->Methods->RequestStop(sim, 1);
    }
    static void Reserved15(HardwareHost*, uint32_t, uint32_t) {}
    static void WriteText(HardwareHost* self, const char* key, const char* value) {
        Of(self).Settings.SetString(Text(key), Text(value));
    }
    static const char* ReadText(HardwareHost* self, const char* key, const char* defaultValue) {
        return Of(self).Settings.ValueText(Text(key), Text(defaultValue));
    }
    static int32_t ReadInteger(HardwareHost* self, const char* key, int32_t defaultValue) {
        // The default goes in as text so that a missing key reads back as defaultValue;
        // ParseNumber is handed defaultValue as well.
        const std::string text =
            Of(self).Settings.GetString(Text(key), std::to_string(defaultValue));
        return ParseNumber(text, defaultValue);
    }
    static void WriteInteger(HardwareHost* self, const char* key, int32_t value) {
        Of(self).Settings.SetString(Text(key), std::to_string(value));
    }
    static double ReadFloat(HardwareHost* self, const char* key, double defaultValue) {
        // As in ReadInteger, the default is stored as text first; text that ParseFloat rejects,
        // such as "1.5x", gives defaultValue.
        const std::string text = Of(self).Settings.GetString(Text(key), FloatText(defaultValue));
        double value = 0;
        return ParseFloat(text, value) ? value : defaultValue;
    }
    static void WriteFloat(HardwareHost* self, const char* key, double value) {
        Of(self).Settings.SetString(Text(key), FloatText(value));
    }
    // 0 until the IDE sets HostWindow.
    static uint64_t GetHostWindow(HardwareHost* self) { return Of(self).HostWindow; }
};

namespace {

extern "C" {
// C-linkage entries typed for each interface, wrapping the slots whose self parameter is a plain
// void* shared by both tables.
int32_t SimulatorHostQueryInterface(SimulatorHost* self, const CorvidInterfaceId* id,
                                    void** object) {
    return THostSlots::QueryInterface(self, id, object);
}
uint32_t SimulatorHostCount(SimulatorHost* self) {
    return THostSlots::Count(self);
}
void SimulatorHostRegister(SimulatorHost* self, IHC11Simulator* simulator) {
    THostSlots::RegisterSimulator(self, simulator);
}
int32_t HardwareHostQueryInterface(HardwareHost* self, const CorvidInterfaceId* id, void** object) {
    return THostSlots::QueryInterface(self, id, object);
}
uint32_t HardwareHostCount(HardwareHost* self) {
    return THostSlots::Count(self);
}
}

const SimulatorHostMethods SimulatorHostTable = {
    .QueryInterface = SimulatorHostQueryInterface,
    .AddRef = SimulatorHostCount,
    .Release = SimulatorHostCount,
    .RegisterSimulator = SimulatorHostRegister,
};

// C++ designated initializers must follow the declaration order of HardwareHostMethods; any slot
// left out would be null.
const HardwareHostMethods HardwareHostTable = {
    .QueryInterface = HardwareHostQueryInterface,
    .AddRef = HardwareHostCount,
    .Release = HardwareHostCount,
    .RegisterDevice = THostSlots::RegisterDevice,
    .DetachDevice = THostSlots::DetachDevice,
    .WatchWrites = THostSlots::WatchWrites,
    .WatchReads = THostSlots::WatchReads,
    .WriteByte = THostSlots::WriteByte,
    .ReadByte = THostSlots::ReadByte,
    .WriteWord = THostSlots::WriteWord,
    .ReadWord = THostSlots::ReadWord,
    .GetCycleCount = THostSlots::GetCycleCount,
    .DriveLine = THostSlots::DriveLine,
    .GetSimulatedTime = THostSlots::GetSimulatedTime,
    .RequestStop = THostSlots::RequestStop,
    .Reserved15 = THostSlots::Reserved15,
    .WriteText = THostSlots::WriteText,
    .ReadText = THostSlots::ReadText,
    .ReadInteger = THostSlots::ReadInteger,
    .WriteInteger = THostSlots::WriteInteger,
    .ReadFloat = THostSlots::ReadFloat,
    .WriteFloat = THostSlots::WriteFloat,
    .GetHostWindow = THostSlots::GetHostWindow,
};

} // namespace

// Both faces point at their static tables and back at this object, so the host must keep its
// address while plug-ins hold the interfaces; copying is deleted.
TSimulatorHost::TSimulatorHost(TPluginSettings& settings)
    : Settings(settings), SimulatorFace{{&SimulatorHostTable}, this}, HardwareFace{
                                                                          {&HardwareHostTable},
                                                                          this} {}

// The references the host holds go back; the libraries stay loaded, as their objects may be
// kept by one another.
TSimulatorHost::~TSimulatorHost() {
    // Each device is detached from the simulator before its reference is released, and the
    // simulator's own reference is released last.
    for (HardwareDevice* device : Attached) {
        if (Active)
            Active->Methods->DetachDevice(Active, device);
        device->Methods->Release(device);
    }
    if (Active)
        Active->Methods->Release(Active);
}

std::vector<std::string> TSimulatorHost::LoadedLibraries() const {
    std::vector<std::string> paths;
    for (const TSharedLibrary& library : Libraries)
        paths.push_back(library.Path());
    return paths;
}

void TSimulatorHost::LoadPlugins(const std::vector<std::string>& libraries) {
    for (const std::string& path : libraries) {
        std::string error;
        // A load failure keeps only the loader's message in Skipped.
        std::optional<TSharedLibrary> library = TSharedLibrary::Load(path, error);
        if (!library) {
            Skipped.push_back(error);
            continue;
        }
        const auto hardware = FindEntry<RegisterHC11HardwareDeviceFunction>(
            *library, CORVID_REGISTER_HARDWARE_DEVICE_EXPORT);
        const auto simulator =
            FindEntry<RegisterHC11SimulatorFunction>(*library, CORVID_REGISTER_SIMULATOR_EXPORT);
        if (!hardware && !simulator) {
            Skipped.push_back(path + ": no plug-in entry point");
            continue;
        }
        // The hardware entry runs before the simulator entry, each with its matching interface;
        // the items then arrive through the RegisterDevice and RegisterSimulator slots.
        if (hardware)
            hardware(&HardwareFace.Interface);
        if (simulator)
            simulator(&SimulatorFace.Interface);
        // Only libraries that had at least one entry point are kept.
        Libraries.push_back(std::move(*library));
    }
    // One notification after the whole list, even when every library was skipped.
    Changed.Notify();
}

// No reference is taken here; ChooseSimulator takes one when the item becomes active.
void TSimulatorHost::Register(IHC11Simulator* simulator) {
    SimulatorItems.push_back({Text(simulator->Methods->GetName(simulator)),
                              Text(simulator->Methods->GetDescription(simulator)), simulator});
}

void TSimulatorHost::Register(HardwareDevice* device) {
    DeviceItems.push_back({Text(device->Methods->GetName(device)),
                           Text(device->Methods->GetDescription(device)), device});
}

// Only the switch from a simulator to the board asks for a reload; choosing the board a second
// time does not.
void TSimulatorHost::ChooseBoard() {
    // The board holds another program than the simulator: the next command loads it there.
    if (!BoardChecked)
        ReloadNeeded = true;
    BoardChecked = true;
    Changed.Notify();
}

void TSimulatorHost::ChooseSimulator(int index) {
    // An out-of-range index is ignored without notifying.
    if (index < 0 || index >= static_cast<int>(SimulatorItems.size()))
        return;
    // Choosing the current simulator again only moves the target back from the board, with no new
    // reference and no reload: with item 1 active and the board checked, ChooseSimulator(1) clears
    // BoardChecked and leaves ReloadNeeded as it was.
    BoardChecked = false;
    if (index != CheckedSimulatorIndex) {
        CheckedSimulatorIndex = index;
        IHC11Simulator* chosen = SimulatorItems[static_cast<size_t>(index)].Simulator;
        // The new simulator's reference is taken before the old one's is released.
        chosen->Methods->AddRef(chosen);
        if (Active)
            Active->Methods->Release(Active);
        Active = chosen;
        ReloadNeeded = true;
    }
    Changed.Notify();
}

void TSimulatorHost::ToggleDevice(int index) {
    // Without an active simulator there is nothing to attach to, so the click is ignored and
    // nothing is notified.
    if (!Active || index < 0 || index >= static_cast<int>(DeviceItems.size()))
        return;
    TDeviceItem& item = DeviceItems[static_cast<size_t>(index)];
    if (item.Checked)
        Detach(item);
    else
        Attach(item);
    Changed.Notify();
}

// The simulator takes the device first, then the device is told and shown; the host's reference
// and list entry come last.
void TSimulatorHost::Attach(TDeviceItem& item) {
    HardwareDevice* device = item.Device;
    item.Checked = true;
    Active->Methods->AttachDevice(Active, device);
    device->Methods->Attached(device);
    device->Methods->Show(device);
    device->Methods->AddRef(device);
    Attached.push_back(device);
}

// Mirrors Attach: the simulator lets go, the device is told and hidden, and Forget returns the
// reference.
void TSimulatorHost::Detach(TDeviceItem& item) {
    HardwareDevice* device = item.Device;
    item.Checked = false;
    Active->Methods->DetachDevice(Active, device);
    device->Methods->Detached(device);
    device->Methods->Hide(device);
    Forget(device);
}

// The menu shows what is attached, whoever detached it: a check mark left on would make the
// next click detach a device that is no longer there.
void TSimulatorHost::DetachedItself(HardwareDevice* device) {
    for (TDeviceItem& item : DeviceItems)
        if (item.Device == device)
            item.Checked = false;
    Forget(device);
    Changed.Notify();
}

// A device not in the list is left alone, so a second detach of the same device releases nothing.
void TSimulatorHost::Forget(HardwareDevice* device) {
    const auto found = std::find(Attached.begin(), Attached.end(), device);
    if (found == Attached.end())
        return;
    Attached.erase(found);
    device->Methods->Release(device);
}

void TSimulatorHost::ShowAllHardware() {
    // Iterates over a copy: a device called here may ask to be detached, and Forget would
    // otherwise erase from the vector being walked.
    for (HardwareDevice* device : std::vector(Attached))
        device->Methods->Show(device);
}

void TSimulatorHost::HideAllHardware() {
    for (HardwareDevice* device : std::vector(Attached))
        device->Methods->Hide(device);
}

void TSimulatorHost::ResetDevices() {
    for (HardwareDevice* device : std::vector(Attached))
        device->Methods->Reset(device);
}

void TSimulatorHost::NotifyDevicesRunning(bool running) {
    for (HardwareDevice* device : std::vector(Attached))
        device->Methods->Running(device, running ? 1 : 0);
}

// Item 0 of the stored index is the board; simulator n is item n.
void TSimulatorHost::LoadHardwareSettings() {
    // For example, a stored "2" with three simulators chooses item 1 and makes it the target,
    // while "0", a negative number or a number past the list leaves the board as target.
    const int index = ParseNumber(Settings.GetString(ActiveSimulatorKey, "0"), 0);
    if (index > 0 && index <= static_cast<int>(SimulatorItems.size()))
        ChooseSimulator(index - 1);
    // Devices are toggled only where the stored flag and the check mark differ; with no active
    // simulator, ToggleDevice ignores them all.
    for (size_t device = 0; device < DeviceItems.size(); ++device) {
        const std::string key = std::string(ActiveHardwareKey) + DeviceItems[device].Caption;
        // Only exactly 1 counts as attached; a missing key reads as "0".
        const bool wanted = ParseNumber(Settings.GetString(key, "0"), 0) == 1;
        if (wanted != DeviceItems[device].Checked)
            ToggleDevice(static_cast<int>(device));
    }
}

// Every device is stored with whether it is attached, so that the next start attaches exactly
// these again.
void TSimulatorHost::SaveHardwareSettings() {
    if (BoardChecked)
        Settings.SetString(ActiveSimulatorKey, "0");
    else if (CheckedSimulatorIndex >= 0)
        Settings.SetString(ActiveSimulatorKey, std::to_string(CheckedSimulatorIndex + 1));
    for (const TDeviceItem& item : DeviceItems)
        Settings.SetString(std::string(ActiveHardwareKey) + item.Caption, item.Checked ? "1" : "0");
    // A copy again, because a device's SaveSettings may call back into the host.
    for (HardwareDevice* device : std::vector(Attached))
        device->Methods->SaveSettings(device);
}

} // namespace corvid
