#pragma once

#include <string>
#include <string_view>

namespace corvid {

// The settings that plug-ins read and write through the host, under keys they name themselves,
// in the same store as the IDE's own settings (where the serial ports' devices are kept too).
// A read of a missing key adds it with its default.
class TPluginSettings {
public:
    virtual ~TPluginSettings() = default;
    virtual std::string GetString(std::string_view path, std::string_view defaultValue) = 0;
    virtual void SetString(std::string_view path, std::string_view value) = 0;
    // The value's characters for a plug-in, valid until that key's value changes.
    virtual const char* ValueText(std::string_view path, std::string_view defaultValue) = 0;
};

} // namespace corvid
