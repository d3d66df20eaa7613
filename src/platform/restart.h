#pragma once

#include <string>
#include <vector>

namespace corvid {

// How Corvid starts itself again to open another project: its own executable, in the
// directory this run works in (where the Shell pane and Find in Files start), with the project
// path as the one argument (an argument list: no quoting).
struct TRestartCommand {
    std::string Program;
    std::vector<std::string> Arguments;
    std::string Directory;
};

TRestartCommand ProjectRestartCommand(const std::string& projectPath);

// Starts the command in a session of its own, so that it lives on when this process ends and
// no signal to our terminal reaches it; false, with the reason in error, when it cannot start.
bool StartDetached(const TRestartCommand& command, std::string& error);

} // namespace corvid
