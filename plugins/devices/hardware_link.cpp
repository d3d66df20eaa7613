/*
 * Wraps the host's C method table for one device: each call passes the host first and, for watches
 * and writes, also this device, converting between C++ strings and the host's C strings and
 * integers. Nothing is cached, so every settings read goes to the host's store.
 */
#include "devices/hardware_link.h"

namespace corvid {

void HardwareLink::WatchWrites(uint16_t address) const {
    Host->Methods->WatchWrites(Host, address, Device);
}

void HardwareLink::WriteByte(uint16_t address, uint8_t value) const {
    Host->Methods->WriteByte(Host, address, value, Device);
}

uint8_t HardwareLink::ReadByte(uint16_t address) const {
    // Only the low byte of the host's result is kept.
    return static_cast<uint8_t>(Host->Methods->ReadByte(Host, address));
}

void HardwareLink::DriveLine(uint32_t line, uint8_t level) const {
    Host->Methods->DriveLine(Host, line << 8 | level);
}

std::string HardwareLink::ReadText(const std::string& key, const std::string& defaultValue) const {
    // The host's text is only valid until the key changes: copy it at once.
    const char* text = Host->Methods->ReadText(Host, key.c_str(), defaultValue.c_str());
    // A null from the host becomes an empty string.
    return text ? std::string(text) : std::string();
}

void HardwareLink::WriteText(const std::string& key, const std::string& value) const {
    Host->Methods->WriteText(Host, key.c_str(), value.c_str());
}

int32_t HardwareLink::ReadInteger(const std::string& key, int32_t defaultValue) const {
    return Host->Methods->ReadInteger(Host, key.c_str(), defaultValue);
}

void HardwareLink::WriteInteger(const std::string& key, int32_t value) const {
    Host->Methods->WriteInteger(Host, key.c_str(), value);
}

uint64_t HardwareLink::HostWindow() const {
    return Host->Methods->GetHostWindow(Host);
}

} // namespace corvid
