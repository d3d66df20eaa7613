/*
 * Wraps POSIX stat and chmod for the buffer commands and formats file times. StatDiskFile turns a
 * stat result into a TDiskFile, SetOwnerWritable changes only the owner's write bit and throws
 * with errno's message when stat or chmod fails, and LocalFileTimeText shows a nanosecond time in
 * local time.
 */
#include "workspace/disk_file.h"

#include "foundation/errors.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <system_error>

namespace corvid {

std::optional<TDiskFile> StatDiskFile(const std::string& name) {
    struct stat status;
    if (name.empty() || ::stat(name.c_str(), &status) != 0)
        return std::nullopt;
    TDiskFile file;
    file.Size = status.st_size;
    // Seconds and nanoseconds join into one count: 5 s and 250 ns give 5000000250.
    file.Time = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
    file.OwnerWritable = (status.st_mode & S_IWUSR) != 0;
    file.IsDirectory = S_ISDIR(status.st_mode);
    file.IsRegular = S_ISREG(status.st_mode);
    return file;
}

void SetOwnerWritable(const std::string& name, bool writable) {
    struct stat status;
    if (::stat(name.c_str(), &status) == 0) {
        // Only S_IWUSR changes; the 07777 mask passes just the permission, set-id and sticky bits
        // to chmod.
        const mode_t mode = writable ? (status.st_mode | S_IWUSR) : (status.st_mode & ~S_IWUSR);
        if (::chmod(name.c_str(), mode & 07777) == 0)
            return;
    }
    const int error = errno;
    throw EInOutError("Cannot change the attributes of file \"" + name +
                          "\": " + std::generic_category().message(error),
                      error);
}

std::string LocalFileTimeText(int64_t nanoseconds) {
    // Floor division, so that times before 1970 fall into the right second.
    int64_t seconds = nanoseconds / 1'000'000'000;
    // For -1500000000 ns the division gives -1 and the remainder -500000000, so seconds becomes
    // -2, the second that holds that instant.
    if (nanoseconds % 1'000'000'000 < 0)
        --seconds;
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return "?";
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, length);
}

} // namespace corvid
