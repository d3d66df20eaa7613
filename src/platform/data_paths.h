#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// Where Corvid's data files live on Linux. A file is looked up in the user's configuration
// directory first, then beside the program, then in the installed data directory; what Corvid
// writes (default.cfg) always goes to the user's configuration directory, because the
// program's own directory is read-only once installed. Directories end with '/'.

// $XDG_CONFIG_HOME/corvid/, or ~/.config/corvid/ without it.
std::string UserConfigDirectory();
// The directory of the running program.
std::string ProgramDirectory();
// <prefix>/share/corvid/ for the installed program.
std::string InstalledDataDirectory();

// The paths a data file of that name is looked up at, in order: what a report of a missing
// file names.
std::vector<std::string> DataFileCandidates(std::string_view name);
// The first of the paths that is an existing plain file.
std::optional<std::string> FirstExistingFile(const std::vector<std::string>& paths);
// The first existing file of that name along the three directories.
std::optional<std::string> FindDataFile(std::string_view name);

// The data file in a directory the user may write to, for files that leave their output
// beside them (the build script): a file found only in a read-only directory is copied to the
// user's configuration directory first. None when there is no such file or it cannot be copied.
std::optional<std::string> FindWritableDataFile(std::string_view name);

// Where plug-in libraries are looked for, in this order: "plugins/" beside the program, the
// installed plug-in directory (<prefix>/lib/corvid/plugins/) and the user's
// ($XDG_DATA_HOME/corvid/plugins/, or ~/.local/share/corvid/plugins/). Never the current
// directory.
std::vector<std::string> PluginDirectories();

// Creates the user configuration directory when missing; returns it.
std::string EnsureUserConfigDirectory();

// Where "default.cfg" is written: in the user configuration directory, created when missing.
std::string UserDefaultConfigurationFile();

} // namespace corvid
