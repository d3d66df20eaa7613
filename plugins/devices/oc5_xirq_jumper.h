#pragma once

#include "devices/device.h"

#include <atomic>
#include <cstdint>

namespace corvid {

// The wire an evaluation board's monitor traces with: pin PA3, the output of OC5, joined to
// XIRQ, which the board pulls up. XIRQ is low exactly while the chip drives PA3 low (PA3 an
// output through DDRA3 or OC5's pin action, and its level 0), so an output compare can end
// a user instruction with a non-maskable interrupt. It has no window.
//
// Threads: the register writes arrive on the simulator's thread; the rest is called from the
// user-interface thread.
class Oc5XirqJumper final : public Device {
public:
    explicit Oc5XirqJumper(HardwareLink link);

    bool XirqLow() const { return DrivenLow; }

private:
    void OnAttached() override;
    void OnReset() override { FollowPin(); }
    void OnMemoryWritten(uint16_t address, uint8_t value) override;
    void OnDetached() override;
    bool Pa3DrivenLow() const;
    void FollowPin();

    std::atomic<bool> DrivenLow = false;
};

} // namespace corvid
