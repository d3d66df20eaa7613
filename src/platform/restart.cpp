/*
 * Builds the command that relaunches this executable on another project, and starts it as a
 * detached child with posix_spawn.
 */
#include "platform/restart.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace corvid {

TRestartCommand ProjectRestartCommand(const std::string& projectPath) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path directory = std::filesystem::current_path(error);
    // If /proc/self/exe cannot be read, the link path itself is used as the program. A failed
    // current_path leaves Directory empty, so the child then keeps this process's directory.
    return {program.empty() ? std::string("/proc/self/exe") : program.string(),
            {projectPath},
            directory.string()};
}

bool StartDetached(const TRestartCommand& command, std::string& error) {
    // argv[0] is the program path, followed by the arguments and the null terminator posix_spawn
    // requires. The pointers borrow from command, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(command.Program.c_str())};
    for (const std::string& argument : command.Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!command.Directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.Directory.c_str());
    // The child's standard input is opened on /dev/null instead of sharing this process's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int result =
        posix_spawn(&pid, command.Program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        // posix_spawn returns the error number itself rather than setting errno.
        error = std::strerror(result);
        return false;
    }
    return true;
}

} // namespace corvid
