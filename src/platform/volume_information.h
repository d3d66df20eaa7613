#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvid {

// What a directory listing says about the file system a directory lives on.
struct TVolumeInformation {
    // The name under /dev/disk/by-label of the mounted device, else the mount source.
    std::string Label;
    std::string FileSystem; // the mount table's type, as "ext4"
    uint32_t SerialNumber = 0;
    uint64_t FreeBytes = 0; // what an unprivileged user may still write
    uint64_t SizeBytes = 0;
};

// None when the directory cannot be examined.
std::optional<TVolumeInformation> VolumeInformationOf(const std::string& directory);

} // namespace corvid
