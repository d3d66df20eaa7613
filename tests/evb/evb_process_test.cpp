// corvid-evb run as a real process, talked to through the real pseudo-terminal it prints.

#include "support/assembled_files.h"
#include "support/evb_process.h"

#include "assembler/s19_output.h"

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

using testing::EvbProcess;
using testing::ReadUntil;

const std::string SignOn = "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation";

// Reading "R\r" past the prompt and then a lone CR yields the 43-character register line after the
// 3-character "R\r\n" echo; substr(6) skips "P-" and the four PC digits, because only the other
// registers have values fixed at power-up.
TEST(EvbProcess, SignsOnPromptsAndShowsTheRegisters) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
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

// A line to the board moves ten bits a byte at the speed its program set, both ways: the board
// answers a dialogue no faster than that (the bound is a floor only: a loaded machine may be
// slower), and at any speed with the same words.
TEST(EvbProcess, MovesBytesNoFasterThanTheLineSpeed) {
    // 80 data bytes from $2000 to $204F, each holding the low byte of its own address, so the
    // download is long enough for the line speed to be measured.
    TS19Records program;
    for (int address = 0x2000; address < 0x2050; ++address)
        program.Emit(address, static_cast<uint8_t>(address));
    struct Dialogue {
        const char* Name;
        std::string Sent;
        std::string Awaited;
    };
    const Dialogue dialogues[] = {
        {"a memory dump the board sends", "MD 2000 203F\r", "\r\n\0>"s},
        {"a silent download the board receives", "LOAD T\r" + program.Text() + "\r",
         "done\r\n\0>"s},
    };
    // What an idle line may let through at once, on top of the slots of the others.
    constexpr size_t Burst = 8;
    for (const Dialogue& dialogue : dialogues) {
        SCOPED_TRACE(dialogue.Name);
        std::string replyAtSpeed[2];
        // The same dialogue runs on two fresh boards, at 1200 and at 115200 baud, and the two
        // replies must match.
        const speed_t speeds[] = {B1200, B115200};
        for (int index = 0; index < 2; ++index) {
            EvbProcess board(CORVID_EVB_PROGRAM, {});
            ASSERT_TRUE(board.Connect(speeds[index]));
            board.Await(SignOn);
            board.Send("\r");
            board.Await(">");
            const auto start = std::chrono::steady_clock::now();
            board.Send(dialogue.Sent);
            replyAtSpeed[index] = board.Await(dialogue.Awaited);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            ASSERT_NE(std::string::npos, replyAtSpeed[index].find(dialogue.Awaited))
                << replyAtSpeed[index];
            // The two directions are busy at once, so the longer one sets the floor. For example,
            // with 500 bytes the floor is (500 - 8) * 10 / 1200, about 4.1 seconds. Only the slow
            // line is timed, because at 115200 the floor is too small to tell apart from
            // scheduling.
            if (speeds[index] == B1200) {
                const size_t busiest = std::max(dialogue.Sent.size(), replyAtSpeed[index].size());
                EXPECT_GE(took.count(), static_cast<double>(busiest - Burst) * 10 / 1200)
                    << busiest << " bytes";
            }
        }
        EXPECT_EQ(replyAtSpeed[0], replyAtSpeed[1]);
    }
}

// With --link, the process creates a symlink that points at its pseudo-terminal. After SIGINT it
// exits with 0 and has removed the link; symlink_status is used so that a dangling link would
// still count as existing.
TEST(EvbProcess, LinkNamesTheTerminalWhileTheBoardRuns) {
    testing::ScratchDirectory scratch;
    const fs::path link = scratch.Path / "evb";
    EvbProcess board(CORVID_EVB_PROGRAM, {"--link", link.string()});
    const std::string path = board.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path), fs::read_symlink(link));
    EXPECT_EQ(0, board.Stop(SIGINT));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// When the --link path is an existing regular file, the process exits with status 2 and reports
// "exists already", and the file keeps its text.
TEST(EvbProcess, LinkDoesNotReplaceAFile) {
    testing::ScratchDirectory scratch;
    const fs::path file = scratch.Path / "notes.txt";
    std::ofstream(file) << "keep me";
    EvbProcess board(CORVID_EVB_PROGRAM, {"--link", file.string()});
    EXPECT_EQ(2, board.Wait());
    EXPECT_NE(std::string::npos, board.Errors().find("exists already"));
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ("keep me", text);
}

// With --exit-on-hangup, closing the peer side of the terminal makes the process end with status
// 0.
TEST(EvbProcess, EndsWithItsPeerWhenAsked) {
    EvbProcess board(CORVID_EVB_PROGRAM, {"--exit-on-hangup"});
    ASSERT_TRUE(board.Connect());
    board.Await(SignOn);
    board.Send("\r");
    board.Await(">");
    board.Hangup();
    EXPECT_EQ(0, board.Wait());
}

// The ROM is assembled from the test data into the scratch directory and passed as S19. The image
// echoes what its SCI receives, so the text comes straight back up to the CR.
TEST(EvbProcess, RomModeRunsTheImageWithItsSciOnTheTerminal) {
    testing::ScratchDirectory scratch;
    const testing::AssembledFiles rom = testing::AssembleWithCorvidAsm(
        fs::path(CORVID_TEST_DATA_DIR) / "echo_rom.asm", scratch.Path);
    EvbProcess board(CORVID_EVB_PROGRAM, {"--rom", rom.S19.string()});
    ASSERT_TRUE(board.Connect());
    board.Send("Hello, board\r");
    EXPECT_EQ("Hello, board\r", board.Await("\r"));
    EXPECT_EQ(0, board.Stop(SIGTERM));
}

// A record with non-hex digits and a file that does not exist both fail with status 2, and the
// error names the path.
TEST(EvbProcess, RomThatCannotBeReadIsAnError) {
    testing::ScratchDirectory scratch;
    const fs::path bad = scratch.Path / "bad.s19";
    std::ofstream(bad) << "S1130000ZZ\n";
    for (const fs::path& rom : {bad, scratch.Path / "missing.s19"}) {
        EvbProcess board(CORVID_EVB_PROGRAM, {"--rom", rom.string()});
        EXPECT_EQ(2, board.Wait()) << rom;
        EXPECT_NE(std::string::npos, board.Errors().find(rom.string())) << rom;
    }
}

// A board signed on and at its prompt, on a line at 9600 baud.
void ConnectAtPrompt(EvbProcess& board) {
    // The first CR is sent only after the whole sign-on has arrived. A CR sent while the sign-on
    // is still going out would be lost, and no prompt would follow.
    ASSERT_TRUE(board.Connect());
    board.Await(SignOn);
    board.Send("\r");
    board.Await(">");
}

// Downloads the bytes with LOAD T, as a program that waits for the board would.
void Download(EvbProcess& board, uint16_t address, const std::vector<uint8_t>& bytes) {
    // Each byte goes to the next address, starting at the given one. The test then waits for
    // "done" before returning, so later sends cannot be lost during the wait after the end record.
    TS19Records program;
    for (uint8_t value : bytes)
        program.Emit(address++, value);
    board.Send("LOAD T\r" + program.Text() + "\r");
    const std::string reply = board.Await("done\r\n\0>"s);
    ASSERT_TRUE(reply.ends_with("done\r\n\0>"s)) << reply;
}

// The board's answer to a line that it must refuse, and nothing before it: what a test sends
// after the prompt to see that nothing else was still to come.
void ExpectOnlyTheAnswerToNonsense(EvbProcess& board) {
    // Any output still pending from an earlier command would come back ahead of this answer, and
    // the exact comparison would then fail.
    board.Send("X\r");
    EXPECT_EQ("X\r\n\r\n\0What?\r\n\0>"s, board.Await("What?\r\n\0>"s));
}

TEST(EvbProcess, WhatArrivesWhileTheBoardSendsIsLost) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    board.Send("MD C000\rR\r"); // the R is read (and dropped) after a dump line, the CR lost
    const std::string dump = board.Await("\r\n\0>"s);
    EXPECT_TRUE(dump.ends_with("\r\n\0>"s)) << dump;
    ExpectOnlyTheAnswerToNonsense(board);
}

TEST(EvbProcess, ControlXStopsADumpBetweenLines) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    board.Send("MD C000 C3FF\r");
    // The test waits for the first row before sending Ctrl-X, so the key arrives while the dump is
    // under way.
    std::string reply = board.Await("C000 ");
    board.Send("\x18");
    reply += board.Await("\r\n\0>"s);
    ASSERT_TRUE(reply.ends_with("\r\n\0>"s)) << reply;
    // Each row begins with "\r\n\0C". A full dump from C000 to C3FF has 64 rows of 16 bytes, so
    // fewer than 64 shows that the dump stopped early.
    size_t rows = 0;
    for (size_t at = reply.find("\r\n\0C"s); at != std::string::npos;
         at = reply.find("\r\n\0C"s, at + 1))
        ++rows;
    EXPECT_LT(rows, 64u);
    ExpectOnlyTheAnswerToNonsense(board);
}

TEST(EvbProcess, DownloadEndsAfterAWaitThatLosesWhatArrives) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    TS19Records program;
    program.Emit(0xC000, 0x86);
    // "R\r" follows the end record. It arrives during the wait after the end record and is
    // dropped, so the reply holds nothing but "done".
    board.Send("LOAD T\r" + program.Text() + "\rR\r");
    const std::string reply = board.Await("done\r\n\0>"s);
    EXPECT_EQ("LOAD T\r\n\r\n\0done\r\n\0>"s, reply);
    ExpectOnlyTheAnswerToNonsense(board);
}

TEST(EvbProcess, DownloadIntoRomSaysRomAndTheAddress) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    TS19Records program;
    // Offsets 0 to 31 go to $E000 and up, in ROM. Offsets 32 to 63 go to $C020 to $C03F, in RAM.
    // The first write into ROM ends the writing, so C020 is still zero afterwards.
    for (int offset = 0; offset < 64; ++offset)
        program.Emit(offset < 32 ? 0xE000 + offset : 0xC000 + offset, 0x55);
    board.Send("LOAD T\r" + program.Text() + "\r");
    EXPECT_EQ("LOAD T\r\n\r\0rom-E000 \r\n\0>"s, board.Await("\r\n\0>"s));
    board.Send("MD C020 C020\r");
    EXPECT_NE(std::string::npos, board.Await("\r\n\0>"s).find("C020 00 00 "))
        << "nothing is written after the error";
}

TEST(EvbProcess, AStaleBreakpointOnAnOperandChangesTheProgram) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    // The breakpoint at C001 is on the LDAA operand. While G runs, that byte holds the SWI opcode,
    // so A is loaded with $3F. The SWI at C002 then returns to the monitor.
    Download(board, 0xC000, {0x86, 0x55, 0x3F}); // LDAA #$55 ; SWI
    board.Send("BR C001\r");
    board.Await("\r\n\0>"s);
    board.Send("G C000\r");
    EXPECT_EQ("G C000\r\n\r\n\0P-C002 Y-0000 X-0000 A-3F B-00 C-D0 S-0041 \r\n\0>"s,
              board.Await("\r\n\0>"s));
    // Back at the prompt, the monitor has restored the operand byte, so memory reads 86 55 3F
    // again.
    board.Send("MD C000 C000\r");
    EXPECT_NE(std::string::npos, board.Await("\r\n\0>"s).find("C000 86 55 3F "));
}

TEST(EvbProcess, ControlAIsTheAbortSwitch) {
    EvbProcess board(CORVID_EVB_PROGRAM, {});
    ConnectAtPrompt(board);
    // BRA * loops on itself until it is aborted.
    Download(board, 0xC000, {0x20, 0xFE}); // BRA *
    board.Send("G C000\r");
    EXPECT_EQ("G C000\r\n", board.Await("\r\n"));
    // Ctrl-X and DEL go to the running program's SCI, and the monitor neither stops nor answers.
    board.Send("\x18\x7F"); // the program's, not the monitor's
    // Ctrl-A acts as the abort switch. The monitor prints the registers with the PC still on the
    // loop at C000.
    board.Send("\x01");
    EXPECT_EQ("\r\n\0P-C000 Y-0000 X-0000 A-00 B-00 C-D0 S-0041 \r\n\0>"s, board.Await("\r\n\0>"s));
    ExpectOnlyTheAnswerToNonsense(board);
}

TEST(EvbProcess, RomThatIsNoS19FileIsOneLine) {
    testing::ScratchDirectory scratch;
    const fs::path text = scratch.Path / "notes.s19";
    std::ofstream(text) << "These are\nnot S-records\nat all.\n";
    // A file with no S-records is refused with status 2 and exactly one error line, which names
    // the path.
    EvbProcess board(CORVID_EVB_PROGRAM, {"--rom", text.string()});
    EXPECT_EQ(2, board.Wait());
    EXPECT_EQ("corvid-evb: " + text.string() + " is not an S19 file\n", board.Errors());
}

} // namespace
} // namespace corvid
