/*
 * Works out where the program's configuration, data and plug-in files live, from the XDG
 * variables, HOME and the /proc/self/exe link of the running program. A lookup builds an ordered
 * list of candidate paths and takes the first regular file on it. Writes go to the user
 * configuration directory, which EnsureUserConfigDirectory creates on demand. WithSlash keeps
 * every returned directory ending in '/', so callers can append a file name directly.
 */
#include "platform/data_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace corvid {

namespace {

namespace fs = std::filesystem;

// An empty directory stays empty rather than becoming "/", so with HOME unset UserConfigDirectory
// yields the relative ".config/corvid/".
std::string WithSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

} // namespace

std::string UserConfigDirectory() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and the HOME form is used instead.
    if (configHome && configHome[0] == '/')
        return WithSlash(configHome) + "corvid/";
    const char* home = std::getenv("HOME");
    return WithSlash(home ? home : "") + ".config/corvid/";
}

std::string ProgramDirectory() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current directory stands in.
    if (error)
        return "./";
    return WithSlash(program.parent_path().string());
}

std::vector<std::string> PluginDirectories() {
    // With the program at /usr/bin/corvid, ProgramDirectory gives "/usr/bin/". The first
    // parent_path only drops the trailing slash ("/usr/bin") and the second reaches "/usr", so the
    // second entry becomes "/usr/lib/corvid/plugins/".
    const fs::path program(ProgramDirectory());
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string userData = dataHome && dataHome[0] == '/'
                                     ? WithSlash(dataHome)
                                     : WithSlash(home ? home : "") + ".local/share/";
    return {
        ProgramDirectory() + "plugins/",
        WithSlash((program.parent_path().parent_path() / "lib" / "corvid" / "plugins").string()),
        userData + "corvid/plugins/"};
}

std::string InstalledDataDirectory() {
    const fs::path program(ProgramDirectory());
    // The same two-step climb turns "/usr/bin/" into "/usr/share/corvid/".
    return WithSlash((program.parent_path().parent_path() / "share" / "corvid").string());
}

std::vector<std::string> DataFileCandidates(std::string_view name) {
    std::vector<std::string> candidates;
    for (const std::string& directory :
         {UserConfigDirectory(), ProgramDirectory(), InstalledDataDirectory()})
        candidates.push_back(directory + std::string(name));
    return candidates;
}

std::optional<std::string> FirstExistingFile(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        if (fs::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> FindDataFile(std::string_view name) {
    return FirstExistingFile(DataFileCandidates(name));
}

std::optional<std::string> FindWritableDataFile(std::string_view name) {
    const auto found = FindDataFile(name);
    // A file in a directory the user may write to is returned as found, and so is a failed lookup.
    // access tests the file's directory, not the file, because output is written beside it.
    if (!found || access(fs::path(*found).parent_path().c_str(), W_OK) == 0)
        return found;
    const std::string copy = EnsureUserConfigDirectory() + std::string(name);
    std::error_code error;
    // overwrite_existing replaces any earlier copy at that path.
    fs::copy_file(*found, copy, fs::copy_options::overwrite_existing, error);
    if (error)
        return std::nullopt;
    return copy;
}

std::string EnsureUserConfigDirectory() {
    const std::string directory = UserConfigDirectory();
    std::error_code error;
    // Creation errors are ignored, and the path is returned either way.
    fs::create_directories(directory, error);
    return directory;
}

std::string UserDefaultConfigurationFile() {
    return EnsureUserConfigDirectory() + "default.cfg";
}

} // namespace corvid
