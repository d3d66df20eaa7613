/*
 * Splits '/'-separated paths into directory, name and extension purely by their text, and makes
 * names absolute through std::filesystem.
 */
#include "foundation/file_names.h"

#include <filesystem>

namespace corvid {
namespace {

size_t NameStart(std::string_view path) {
    const size_t slash = path.rfind('/');
    // Index just past the last '/', or 0 when there is none: "a/b.c" gives 2.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string FileNameOnly(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string DirectoryOf(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtensionOf(std::string_view path) {
    const std::string_view name = path.substr(NameStart(path));
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// The extraction pattern "msffc.rt[-]mecm" on the name: from the start up to the character
// before the first '.', where stepping back stops at the first character.
std::string FileNameNoExt(std::string_view path) {
    const std::string_view name = path.substr(NameStart(path));
    // This uses the first dot, unlike ExtensionOf's last: "a.tar.gz" gives "a" here and ".gz"
    // there.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return std::string(name);
    // ".profile" has its dot at index 0 and so keeps one character, ".".
    return std::string(name.substr(0, dot == 0 ? 1 : dot));
}

std::string PathWithoutExtension(std::string_view path) {
    return DirectoryOf(path) + FileNameNoExt(path);
}

std::string FullPath(std::string_view name) {
    if (name.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    // When the absolute path cannot be found, the name is still normalized as it was given.
    return (error ? std::filesystem::path(name) : absolute).lexically_normal().string();
}

} // namespace corvid
