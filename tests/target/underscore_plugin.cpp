// A plug-in that exports its entry point only under the name with a leading '_', as some
// toolchains decorate C names; it offers one hardware device.

#include "corvid/plugin_abi.h"

namespace {

using namespace corvid;

const char* Name(HardwareDevice*) {
    return "Underscore Device";
}

const char* Description(HardwareDevice*) {
    return "A device whose plug-in exports a decorated entry point";
}

uint32_t Count(HardwareDevice*) {
    return 1;
}

const HardwareDeviceMethods Methods = {
    .AddRef = Count, .Release = Count, .GetName = Name, .GetDescription = Description};
HardwareDevice Device = {&Methods};

} // namespace

extern "C" __attribute__((visibility("default"))) void
RegisterDecorated(HardwareHost* host) __asm__("_" CORVID_REGISTER_HARDWARE_DEVICE_EXPORT);

void RegisterDecorated(HardwareHost* host) {
    host->Methods->RegisterDevice(host, &Device);
}
