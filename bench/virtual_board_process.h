/*
 * Starts the board program as a child process whose standard output goes into a pipe, keeps the
 * first line it prints in Path, and on destruction ends the child with SIGTERM and waits for it.
 * If the pipe or the spawn fails, Pid stays -1 and Path stays empty.
 */
#pragma once

// corvid-evb as a child process for a benchmark, and the terminal path it prints first.

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace corvid {

class VirtualBoardProcess {
public:
    VirtualBoardProcess() {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(CORVID_EVB_PROGRAM), nullptr};
        if (posix_spawn(&Pid, CORVID_EVB_PROGRAM, &actions, nullptr, argv, environ) != 0)
            Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Closing the parent's write end lets read see end of file if the child exits before
        // printing a newline, instead of blocking.
        close(out[1]);
        char c;
        // The newline itself is not kept.
        while (Pid > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            Path += c;
        close(out[0]);
    }
    ~VirtualBoardProcess() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    VirtualBoardProcess(const VirtualBoardProcess&) = delete;
    VirtualBoardProcess& operator=(const VirtualBoardProcess&) = delete;

    std::string Path;

private:
    pid_t Pid = -1;
};

} // namespace corvid
