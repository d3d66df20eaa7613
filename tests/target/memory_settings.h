#pragma once

#include "target/plugin_settings.h"

#include <map>
#include <string>
#include <string_view>

namespace corvid::testing {

// Settings kept in memory, with the store's rule that a read adds a missing key.
class TMemorySettings : public TPluginSettings {
public:
    std::map<std::string, std::string, std::less<>> Keys;

    std::string GetString(std::string_view path, std::string_view defaultValue) override {
        return Keys.try_emplace(std::string(path), defaultValue).first->second;
    }
    void SetString(std::string_view path, std::string_view value) override {
        Keys[std::string(path)] = value;
    }
    const char* ValueText(std::string_view path, std::string_view defaultValue) override {
        return Keys.try_emplace(std::string(path), defaultValue).first->second.c_str();
    }
};

} // namespace corvid::testing
