/*
 * Describes the file system under a directory. statvfs gives sizes and an id, /proc/self/mountinfo
 * gives the mount holding the directory, and /dev/disk/by-label turns that mount's source device
 * into a label. Mount-table fields and label link names each have their own escaping, undone
 * before use.
 */
#include "platform/volume_information.h"

#include <sys/statvfs.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace corvid {

namespace fs = std::filesystem;

namespace {

// One mountinfo line, reduced to the three fields used here.
struct TMount {
    std::string MountPoint;
    std::string FileSystem;
    std::string Source;
};

// The mount table escapes blanks, tabs, new lines and backslashes as octal "\ooo".
std::string Unescaped(const std::string& field) {
    std::string text;
    for (size_t index = 0; index < field.size(); ++index) {
        const std::string digits = field.substr(index + 1, 3);
        if (field[index] == '\\' && digits.size() == 3 &&
            digits.find_first_not_of("01234567") == std::string::npos) {
            // For example "my\040disk" becomes "my disk". A backslash not followed by three octal
            // digits is copied as it is.
            text += static_cast<char>(std::stoi(digits, nullptr, 8));
            index += 3;
            continue;
        }
        text += field[index];
    }
    return text;
}

// "id parent major:minor root mount-point options [optional fields] - type source options"
std::optional<TMount> ParseMountLine(const std::string& line) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;)
        words.push_back(word);
    if (words.size() < 5)
        return std::nullopt;
    // Optional fields start at index 6 and end at the lone "-". In "36 35 98:0 / /mnt rw master:1
    // - ext4 /dev/sda1 rw" the dash is word 7, giving type "ext4" and source "/dev/sda1".
    size_t dash = 6;
    while (dash < words.size() && words[dash] != "-")
        ++dash;
    // A line with no "-", or with too little after it, is skipped.
    if (dash + 2 >= words.size())
        return std::nullopt;
    return TMount{Unescaped(words[4]), Unescaped(words[dash + 1]), Unescaped(words[dash + 2])};
}

bool Contains(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/")
        return true;
    // The next character must be '/', so "/home" holds "/home/a" but not "/homework".
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount that holds the path: the longest mount point above it, the last one mounted when
// several share that point.
std::optional<TMount> MountOf(const std::string& path) {
    std::ifstream table("/proc/self/mountinfo");
    std::optional<TMount> found;
    for (std::string line; std::getline(table, line);) {
        const std::optional<TMount> mount = ParseMountLine(line);
        // Every matching mount point is a prefix of the path, so the longest one is the innermost
        // mount. ">=" lets a later line with the same mount point replace an earlier one.
        if (mount && Contains(mount->MountPoint, path) &&
            (!found || mount->MountPoint.size() >= found->MountPoint.size()))
            found = mount;
    }
    return found;
}

// udev names a label's link with "\x20" for a blank and the like.
std::string UnescapedLabel(const std::string& name) {
    std::string text;
    for (size_t index = 0; index < name.size(); ++index) {
        if (name.compare(index, 2, "\\x") == 0 && index + 3 < name.size() &&
            std::isxdigit(static_cast<unsigned char>(name[index + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[index + 3]))) {
            // For example "My\x20Disk" becomes "My Disk".
            text += static_cast<char>(std::stoi(name.substr(index + 2, 2), nullptr, 16));
            index += 3;
            continue;
        }
        text += name[index];
    }
    return text;
}

std::string LabelOf(const std::string& source) {
    std::error_code error;
    // A source that is not a path, as for tmpfs, fails to resolve and is returned unchanged.
    const fs::path device = fs::canonical(source, error);
    if (error)
        return source;
    // A missing by-label directory sets error, the loop runs zero times, and the source is
    // returned.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/disk/by-label", error)) {
        std::error_code linkError;
        if (fs::canonical(entry.path(), linkError) == device && !linkError)
            return UnescapedLabel(entry.path().filename().string());
    }
    return source;
}

} // namespace

std::optional<TVolumeInformation> VolumeInformationOf(const std::string& directory) {
    struct statvfs status {};
    if (::statvfs(directory.c_str(), &status) != 0)
        return std::nullopt;
    TVolumeInformation volume;
    // f_fsid is cut to its low 32 bits.
    volume.SerialNumber = static_cast<uint32_t>(status.f_fsid);
    // f_bavail leaves out blocks reserved for the superuser. Both block counts are in units of
    // f_frsize.
    volume.FreeBytes = static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
    volume.SizeBytes = static_cast<uint64_t>(status.f_blocks) * status.f_frsize;
    std::error_code error;
    const fs::path path = fs::canonical(directory, error);
    // Symlinks are resolved first so the mount lookup sees the real location; if that fails, the
    // path is used as given. With no mount found, Label and FileSystem stay empty while the sizes
    // are still returned.
    if (const std::optional<TMount> mount = MountOf(error ? directory : path.string())) {
        volume.Label = LabelOf(mount->Source);
        volume.FileSystem = mount->FileSystem;
    }
    return volume;
}

} // namespace corvid
