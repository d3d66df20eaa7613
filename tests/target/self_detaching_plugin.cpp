// A plug-in whose one device asks the host to detach it when it is reset, as a device does that
// finds it cannot work with the program loaded.

#include "corvid/plugin_abi.h"

namespace {

using namespace corvid;

// Set by the entry point before the device is registered, so LeaveOnReset can reach the host
// later; until registration it is null.
HardwareHost* Host = nullptr;

const char* Name(HardwareDevice*) {
    return "Self-Detaching Device";
}

const char* Description(HardwareDevice*) {
    return "A device that leaves the simulator when it is reset";
}

// Serves as both AddRef and Release and always answers 1, since the device is one static object
// that nothing frees.
uint32_t Count(HardwareDevice*) {
    return 1;
}

void Ignore(HardwareDevice*) {}

// Hands the host the same object it registered, from inside the host's own Reset call, so the host
// has to cope with a detach that arrives while it is resetting devices.
void LeaveOnReset(HardwareDevice* self) {
    Host->Methods->DetachDevice(Host, self);
}

void IgnoreRunning(HardwareDevice*, uint32_t) {}
void IgnoreWrite(HardwareDevice*, uint32_t, uint32_t) {}
// No read changes the value on the bus.
int32_t IgnoreRead(HardwareDevice*, uint32_t, uint32_t) {
    return CORVID_READ_UNCHANGED;
}
void IgnoreAdvance(HardwareDevice*, int64_t) {}
// Clears the out pointer before refusing, so a caller that ignores the error code still finds
// null.
int32_t NoInterface(HardwareDevice*, const CorvidInterfaceId*, void** object) {
    *object = nullptr;
    return CORVID_E_NOINTERFACE;
}

const HardwareDeviceMethods Methods = {.QueryInterface = NoInterface,
                                       .AddRef = Count,
                                       .Release = Count,
                                       .GetName = Name,
                                       .GetDescription = Description,
                                       .Show = Ignore,
                                       .Hide = Ignore,
                                       .MemoryWritten = IgnoreWrite,
                                       .MemoryRead = IgnoreRead,
                                       .SimulationAdvanced = IgnoreAdvance,
                                       .Running = IgnoreRunning,
                                       .Reset = LeaveOnReset,
                                       .Attached = Ignore,
                                       .Detached = Ignore,
                                       .SaveSettings = Ignore};
HardwareDevice Device = {&Methods};

} // namespace

// Exported under the plain entry name, so the host finds it without the underscore fallback; the
// host is stored before RegisterDevice in case the host resets the device during registration.
extern "C" __attribute__((visibility("default"))) void
RegisterHC11HardwareDevice_Version1(HardwareHost* host) {
    Host = host;
    host->Methods->RegisterDevice(host, &Device);
}
