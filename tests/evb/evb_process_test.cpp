// corvid-evb run as a real process, talked to through the real pseudo-terminal it prints.

#include "support/assembled_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace corvid {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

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
    explicit EvbProcess(const std::vector<std::string>& arguments) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        Pid = fork();
        if (Pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            std::vector<char*> argv{const_cast<char*>(CORVID_EVB_PROGRAM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(CORVID_EVB_PROGRAM, argv.data());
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

    // Opens the terminal as a program on the board's serial line would.
    bool Connect() {
        Terminal = open(Path().c_str(), O_RDWR | O_NOCTTY);
        if (Terminal < 0)
            return false;
        termios settings{};
        tcgetattr(Terminal, &settings);
        cfmakeraw(&settings);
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

const std::string SignOn = "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation";

TEST(EvbProcess, SignsOnPromptsAndShowsTheRegisters) {
    EvbProcess board({});
    ASSERT_TRUE(board.Connect());
    EXPECT_EQ("\r\n\0"s + SignOn, board.Await(SignOn));
    board.Send("\r");
    EXPECT_EQ("\r\n\0>"s, board.Await(">"));
    board.Send("R\r\r");
    const std::string reply = board.Await("\r\n\0>"s);
    ASSERT_TRUE(reply.starts_with("R\r\nP-")) << reply;
    const std::string line = reply.substr(3, 43);
    EXPECT_EQ(" Y-0000 X-0000 A-00 B-00 C-D0 S-0041 ", line.substr(6)) << line;
    EXPECT_EQ(0, board.Stop(SIGTERM));
}

TEST(EvbProcess, LinkNamesTheTerminalWhileTheBoardRuns) {
    testing::ScratchDirectory scratch;
    const fs::path link = scratch.Path / "evb";
    EvbProcess board({"--link", link.string()});
    const std::string path = board.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path), fs::read_symlink(link));
    EXPECT_EQ(0, board.Stop(SIGINT));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(EvbProcess, LinkDoesNotReplaceAFile) {
    testing::ScratchDirectory scratch;
    const fs::path file = scratch.Path / "notes.txt";
    std::ofstream(file) << "keep me";
    EvbProcess board({"--link", file.string()});
    EXPECT_EQ(2, board.Wait());
    EXPECT_NE(std::string::npos, board.Errors().find("exists already"));
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ("keep me", text);
}

TEST(EvbProcess, EndsWithItsPeerWhenAsked) {
    EvbProcess board({"--exit-on-hangup"});
    ASSERT_TRUE(board.Connect());
    board.Await(SignOn);
    board.Send("\r");
    board.Await(">");
    board.Hangup();
    EXPECT_EQ(0, board.Wait());
}

TEST(EvbProcess, RomModeRunsTheImageWithItsSciOnTheTerminal) {
    testing::ScratchDirectory scratch;
    const testing::AssembledFiles rom = testing::AssembleWithCorvidAsm(
        fs::path(CORVID_TEST_DATA_DIR) / "echo_rom.asm", scratch.Path);
    EvbProcess board({"--rom", rom.S19.string()});
    ASSERT_TRUE(board.Connect());
    board.Send("Hello, board\r");
    EXPECT_EQ("Hello, board\r", board.Await("\r"));
    EXPECT_EQ(0, board.Stop(SIGTERM));
}

TEST(EvbProcess, RomThatCannotBeReadIsAnError) {
    testing::ScratchDirectory scratch;
    const fs::path bad = scratch.Path / "bad.s19";
    std::ofstream(bad) << "S1130000ZZ\n";
    for (const fs::path& rom : {bad, scratch.Path / "missing.s19"}) {
        EvbProcess board({"--rom", rom.string()});
        EXPECT_EQ(2, board.Wait()) << rom;
        EXPECT_NE(std::string::npos, board.Errors().find(rom.string())) << rom;
    }
}

} // namespace
} // namespace corvid
