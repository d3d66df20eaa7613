#pragma once

// corvid-evb run as a real process for a test: its standard output and error, and the
// pseudo-terminal it offers.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace corvid::testing {

// How long a test waits for an answer before it gives up; no test measures time.
constexpr int PatienceMilliseconds = 10'000;

// Reads from the descriptor until the text holds what is awaited or patience runs out.
std::string ReadUntil(int descriptor, const std::string& awaited) {
    std::string text;
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(PatienceMilliseconds);
    while (text.find(awaited) == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// One corvid-evb, its standard output and error, and the terminal it offers.
class EvbProcess {
public:
    EvbProcess(const std::string& program, const std::vector<std::string>& arguments) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        Pid = fork();
        if (Pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        Out = out[0];
        Err = err[0];
    }
    ~EvbProcess() {
        if (Terminal >= 0)
            close(Terminal);
        if (Pid > 0 && !Ended)
            Stop(SIGKILL);
        close(Out);
        close(Err);
    }

    // The terminal's path from the first line of standard output.
    std::string Path() {
        const std::string line = ReadUntil(Out, "\n");
        return line.substr(0, line.find('\n'));
    }

    // Opens the terminal as a program on the board's serial line would, at that speed.
    bool Connect(speed_t speed = B9600) {
        Terminal = open(Path().c_str(), O_RDWR | O_NOCTTY);
        if (Terminal < 0)
            return false;
        termios settings{};
        tcgetattr(Terminal, &settings);
        cfmakeraw(&settings);
        cfsetspeed(&settings, speed);
        return tcsetattr(Terminal, TCSANOW, &settings) == 0;
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(Terminal, bytes.data(), bytes.size()));
    }
    std::string Await(const std::string& text) { return ReadUntil(Terminal, text); }
    void Hangup() {
        close(Terminal);
        Terminal = -1;
    }

    // Sends the signal and returns the exit status (128 + the signal when it killed it).
    int Stop(int signal) {
        kill(Pid, signal);
        return Wait();
    }
    int Wait() {
        int status = 0;
        waitpid(Pid, &status, 0);
        Ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Errors() { return ReadUntil(Err, "\n"); }

private:
    pid_t Pid = -1;
    int Out = -1, Err = -1, Terminal = -1;
    bool Ended = false;
};

} // namespace corvid::testing
