// The library's entry point.

#include "devices/device_object.h"
#include "devices/oc5_xirq_jumper.h"

extern "C" __attribute__((visibility("default"))) void
RegisterHC11HardwareDevice_Version1(corvid::HardwareHost* host) {
    // RegisterDevice ignores a null host and hands the jumper, reference counted, to the host.
    corvid::RegisterDevice(host, [](corvid::HardwareLink link) {
        return std::unique_ptr<corvid::Device>(std::make_unique<corvid::Oc5XirqJumper>(link));
    });
}
