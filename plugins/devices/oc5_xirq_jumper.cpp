#include "devices/oc5_xirq_jumper.h"

#include "simulator/register_map.h"

namespace corvid {

namespace {

constexpr uint8_t PA3 = 0x08;
constexpr uint8_t DDRA3 = 0x08;     // PACTL: PA3 is a general output
constexpr uint8_t I4O5 = 0x04;      // PACTL: the fifth channel captures (IC4) instead of OC5
constexpr uint8_t OC5Action = 0x03; // TCTL1: OM5 and OL5, what a compare does to the pin

} // namespace

Oc5XirqJumper::Oc5XirqJumper(HardwareLink link)
    : Device(link, "OC5 to XIRQ jumper",
             "The trace wire: XIRQ follows port A bit 3, the output of OC5") {}

void Oc5XirqJumper::OnAttached() {
    // Whatever changes whether or how PA3 is driven: its level, its direction, OC5's action.
    for (uint8_t offset : {Reg::PORTA, Reg::PACTL, Reg::TCTL1})
        Link().WatchWrites(RegisterAddress(offset));
    FollowPin();
}

void Oc5XirqJumper::OnMemoryWritten(uint16_t address, uint8_t) {
    if (address == RegisterAddress(Reg::PORTA) || address == RegisterAddress(Reg::PACTL) ||
        address == RegisterAddress(Reg::TCTL1))
        FollowPin();
}

// The pull-up takes XIRQ high again once the wire is off.
void Oc5XirqJumper::OnDetached() {
    DrivenLow = false;
    Link().DriveLine(CORVID_LINE_XIRQ, 1);
}

bool Oc5XirqJumper::Pa3DrivenLow() const {
    const uint8_t pactl = Link().ReadByte(RegisterAddress(Reg::PACTL));
    const bool oc5Drives =
        !(pactl & I4O5) && (Link().ReadByte(RegisterAddress(Reg::TCTL1)) & OC5Action);
    const bool output = (pactl & DDRA3) || oc5Drives;
    return output && !(Link().ReadByte(RegisterAddress(Reg::PORTA)) & PA3);
}

void Oc5XirqJumper::FollowPin() {
    DrivenLow = Pa3DrivenLow();
    Link().DriveLine(CORVID_LINE_XIRQ, DrivenLow ? 0 : 1);
}

} // namespace corvid
