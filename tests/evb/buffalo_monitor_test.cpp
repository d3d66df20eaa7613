// The monitor's dialogue, byte for byte, against the real simulated 68HC11.

#include "buffalo_monitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvid {
namespace {

using namespace std::string_literals;

const std::string NewLine = "\r\n\0"s;
const std::string Prompt = NewLine + ">";

class Monitor : public ::testing::Test {
protected:
    HC11Machine Machine{BuffaloMonitor::BoardConfig()};
    BuffaloMonitor Board{Machine};

    // Signed on and past the first CR, with known registers.
    void SetUp() override {
        Drain();
        ASSERT_EQ(Prompt, Send("\r"));
        SetRegisters();
    }

    void SetRegisters() {
        CpuRegisters& r = Machine.Registers();
        r.PC = 0xC000;
        r.Y = 0x1234;
        r.X = 0x5678;
        r.A = 0x9A;
        r.B = 0xBC;
        r.CCR = 0xD0;
        r.SP = 0x0041;
    }

    // Everything the board sends until it waits for the terminal (or for time), each piece
    // taken off the line as the loop would.
    std::string Drain() {
        std::string output, piece;
        do {
            piece = Board.TakeOutput();
            output += piece;
            Board.OutputDrained();
        } while (!piece.empty());
        return output;
    }

    // Keys sent at once, as a program on the line might, and all the board says to them.
    std::string Send(const std::string& keys) {
        Board.Receive(keys);
        return Drain();
    }

    // Keys sent one at a time, each after the board has finished with the one before.
    std::string Type(const std::string& keys) {
        std::string output;
        for (char key : keys)
            output += Send(std::string(1, key));
        return output;
    }

    std::string Wait(uint64_t cycles) {
        Board.Advance(cycles);
        return Drain();
    }

    void Place(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t value : bytes)
            Machine.Poke(address++, value);
    }

    // Gives a running program time until it is back at the prompt (or the time is up).
    std::string RunUntilPrompt() {
        std::string output;
        for (int slice = 0; slice < 100 && Board.NeedsClock(); ++slice)
            output += Wait(20'000);
        return output;
    }
};

const std::string InitialRegisters = "P-C000 Y-1234 X-5678 A-9A B-BC C-D0 S-0041 ";

TEST(MonitorStart, SignsOnAndWaitsForAReturnBeforeThePrompt) {
    HC11Machine machine(BuffaloMonitor::BoardConfig());
    BuffaloMonitor board(machine);
    EXPECT_EQ(NewLine + "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation",
              board.TakeOutput());
    board.OutputDrained();
    board.Receive("R x\n");
    EXPECT_EQ("", board.TakeOutput()) << "nothing is echoed before the first CR";
    board.Receive("\r");
    EXPECT_EQ(Prompt, board.TakeOutput());
}

TEST_F(Monitor, RegisterLineIsFortyThreeCharactersAndOpensThePC) {
    EXPECT_EQ(43u, InitialRegisters.size());
    EXPECT_EQ("R\r\n" + InitialRegisters + NewLine + "P-C000 " + "\r\n" + Prompt, Send("R\r\r"));
    EXPECT_EQ(0xC000, Machine.Registers().PC) << "a CR alone changes nothing";
}

TEST_F(Monitor, RegisterDialogue) {
    struct Case {
        const char* Command;
        std::string Keys, Reply;
        uint16_t PC, Y;
        uint8_t A, CCR;
    };
    const std::string line = InitialRegisters;
    const Case cases[] = {
        {"RM\r", "C100\r", "C100\r\n" + Prompt, 0xC100, 0x1234, 0x9A, 0xD0},
        {"RM\r", " 4321\r", " " + NewLine + "Y-1234 4321\r\n" + Prompt, 0xC000, 0x4321, 0x9A, 0xD0},
        {"RM A\r", "12345\r", "12345\r\n" + Prompt, 0xC000, 0x1234, 0x45, 0xD0},
        {"rm c\r", "C4 1\r", "C4 " + NewLine + "S-0041 1\r\n" + Prompt, 0xC000, 0x1234, 0x9A, 0xC4},
        {"RM\r", "C1G", "C1G" + NewLine + "Bad argument" + Prompt, 0xC000, 0x1234, 0x9A, 0xD0},
        {"RM\r", "C1\x18", "C1\x18" + Prompt, 0xC000, 0x1234, 0x9A, 0xD0},
        {"RM\r", "C1\x01", "C1\x01" + NewLine + "Bad argument" + Prompt, 0xC000, 0x1234, 0x9A,
         0xD0},
    };
    const std::string opened[] = {"P-C000 ", "P-C000 ", "A-9A ",  "C-D0 ",
                                  "P-C000 ", "P-C000 ", "P-C000 "};
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SetRegisters();
        const std::string echo = std::string(c.Command, std::strlen(c.Command) - 1) + "\r\n";
        EXPECT_EQ(echo + line + NewLine + opened[index], Send(c.Command)) << c.Command;
        EXPECT_EQ(c.Reply, Type(c.Keys)) << c.Keys;
        EXPECT_EQ(c.PC, Machine.Registers().PC) << c.Keys;
        EXPECT_EQ(c.Y, Machine.Registers().Y) << c.Keys;
        EXPECT_EQ(c.A, Machine.Registers().A) << c.Keys;
        EXPECT_EQ(c.CCR, Machine.Registers().CCR) << c.Keys;
    }
    EXPECT_EQ("RM Q\r\n" + NewLine + "Bad argument" + Prompt, Send("RM Q\r"));
}

TEST_F(Monitor, DumpShowsSixteenBytesALineWithTheirText) {
    Place(0xC000, {'H', 'i', '{', 0x7F, 0x80, 0x00, 'z', ' '});
    const std::string row = "C000 48 69 7B 7F 80 00 7A 20 00 00 00 00 00 00 00 00 Hi    z         ";
    ASSERT_EQ(69u, row.size());
    EXPECT_EQ("MD C000 C00F\r\n" + NewLine + row + Prompt, Send("MD C000 C00F\r"));
}

TEST_F(Monitor, DumpRowCounts) {
    struct Case {
        const char* Command;
        const char* FirstRow;
        size_t Rows;
    };
    const Case cases[] = {
        {"MD C005\r", "C000 ", 9},      // from the row of the start to start + $80
        {"MD\r", "C000 ", 9},           // again from the last start
        {"md c000 c03f\r", "C000 ", 4}, // lower case
        {"MD FFF0\r", "FFF0 ", 1},      // the end wraps below the start
        {"MD FF00 FFFF\r", "FF00 ", 16},
        {"MD C010 C000\r", "C010 ", 1},
    };
    for (const Case& c : cases) {
        const std::string reply = Send(c.Command);
        size_t rows = 0;
        for (size_t at = reply.find(NewLine); at != std::string::npos;
             at = reply.find(NewLine, at + 1))
            ++rows;
        EXPECT_EQ(c.Rows + 1, rows) << c.Command; // and the prompt's
        EXPECT_EQ(NewLine + c.FirstRow, reply.substr(reply.find("\r\n") + 2, 8)) << c.Command;
    }
    EXPECT_EQ("MD C0G0\r\n" + NewLine + "Bad argument" + Prompt, Send("MD C0G0\r"));
}

TEST_F(Monitor, MemoryModifyWritesAndMovesOn) {
    Place(0xC000, {0x11, 0x22, 0x33});
    EXPECT_EQ("MM C000\r\n" + NewLine + "C000 11 ", Send("MM C000\r"));
    EXPECT_EQ("AB 22 ", Send("AB "));
    EXPECT_EQ("CD+" + NewLine + "C002 33 ", Send("CD+"));
    EXPECT_EQ("^" + NewLine + "C001 CD ", Send("^"));
    EXPECT_EQ("\r\n" + Prompt, Send("\r"));
    EXPECT_EQ(0xAB, Machine.Peek(0xC000));
    EXPECT_EQ(0xCD, Machine.Peek(0xC001));
    EXPECT_EQ(0x33, Machine.Peek(0xC002));

    Send("MM E000\r");
    EXPECT_EQ("12\r\n" + NewLine + "rom-" + Prompt, Send("12\r")) << "the ROM keeps its byte";
    EXPECT_EQ(0xFF, Machine.Peek(0xE000));
}

TEST_F(Monitor, BreakpointTable) {
    struct Case {
        const char* Command;
        std::string Reply;
    };
    const std::string sep = NewLine;
    const Case cases[] = {
        {"BR\r", sep + "0000 0000 0000 0000 "},
        {"BR C000 C010\r", sep + "C000 C010 0000 0000 "},
        {"BR C010\r", sep + "C000 C010 0000 0000 "}, // once only
        {"BR -C000\r", sep + "0000 C010 0000 0000 "},
        {"BR C020 C030 C040\r", sep + "C020 C010 C030 C040 "},
        {"BR C050\r", sep + "Full" + sep + "C020 C010 C030 C040 "},
        {"BR -\r", sep + "0000 0000 0000 0000 "},
        {"BR - C100\r", sep + "C100 0000 0000 0000 "},
        {"BR E000\r", sep + "rom-E000 " + sep + "C100 0000 0000 0000 "},
        {"BR C0X0\r", sep + "Bad argument"},
    };
    for (const Case& c : cases) {
        const std::string command = c.Command;
        EXPECT_EQ(command.substr(0, command.size() - 1) + "\r\n" + c.Reply + Prompt, Send(command))
            << c.Command;
    }
}

TEST_F(Monitor, LoadTStoresS1RecordsAndSaysDone) {
    EXPECT_EQ("LOAD T\r\n", Send("LOAD T\r"));
    EXPECT_EQ("", Send("S0030000FC\rS10701008608012048\r")) << "silent while loading";
    EXPECT_EQ("", Send("S9030000FC\r"));
    EXPECT_EQ(NewLine + "done" + Prompt, Wait(BuffaloMonitor::LoadEndCycles));
    EXPECT_EQ("\r\n" + Prompt, Send("\r")) << "a stray CR repeats nothing";
    const std::string reply = Send("MD 0100 0100\r");
    EXPECT_EQ("MD 0100 0100\r\n" + NewLine + "0100 86 08 01 20 00 00 ", reply.substr(0, 40));
}

// The first error wins and stops the writing; a write that does not read back says "rom-" at
// once (its CR goes out without LF during a download) and its address after the S9.
TEST_F(Monitor, LoadTErrors) {
    struct Case {
        const char* Records;
        std::string WhileLoading, Result;
        uint16_t Unwritten;
    };
    const std::string romFailure = "\r\0rom-"s;
    const Case cases[] = {
        {"S10701008608012049\rS9030000FC\r", "", NewLine + "chksum error", 0x0100},
        {"S1050200AABB93\rS104E000AA71\rS1050300AABB92\rS9030000FC\r", romFailure, "E000 ", 0x0300},
        {"S10701008608012049\rS104E000AA71\rS1050300AABB92\rS9030000FC\r", "",
         NewLine + "chksum error", 0x0300},
        {"S1050400AABB91\rS10701008608012049\rS9030000FC\r", "", NewLine + "chksum error", 0x0100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Records);
        Send("L T\r");
        EXPECT_EQ(c.WhileLoading, Type(c.Records));
        EXPECT_EQ(c.Result + Prompt, Wait(BuffaloMonitor::LoadEndCycles));
        EXPECT_EQ(0x00, Machine.Peek(c.Unwritten));
    }
    EXPECT_EQ(0xAA, Machine.Peek(0x0200)) << "records before the error are stored";
    EXPECT_EQ(0xAA, Machine.Peek(0x0400));
    EXPECT_EQ(0xFF, Machine.Peek(0xE000));
    EXPECT_EQ("LOAD\r\n" + NewLine + "No host port" + Prompt, Send("LOAD\r"));
}

// "rom-" goes out while the download goes on, and the monitor drops what arrives meanwhile:
// here the S9 record, so that the monitor still waits for one.
TEST_F(Monitor, LoadTLosesWhatArrivesWhileItSaysRom) {
    Send("LOAD T\r");
    EXPECT_EQ("\r\0rom-"s, Send("S104E000AA71\rS9030000FC\r"));
    EXPECT_FALSE(Board.NeedsClock());
    EXPECT_EQ("", Type("S9030000FC\r"));
    EXPECT_EQ("E000 " + Prompt, Wait(BuffaloMonitor::LoadEndCycles));
}

// After the S9 record the monitor waits a second, then reads and drops the one byte the SCI
// kept; what came after it was lost.
TEST_F(Monitor, LoadTWaitsAfterTheEndRecordAndDropsWhatArrives) {
    struct Case {
        const char* AfterEnd;
    };
    const Case cases[] = {{""}, {"\r"}, {"\r\n"}, {"R\r"}, {"MD C000\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.AfterEnd);
        Send("LOAD T\r");
        EXPECT_EQ("", Send("S10701008608012048\rS9030000FC"));
        EXPECT_TRUE(Board.NeedsClock()) << "the wait passes on the E clock";
        EXPECT_EQ("", Send(c.AfterEnd));
        EXPECT_EQ("", Wait(BuffaloMonitor::LoadEndCycles - 1));
        EXPECT_EQ(NewLine + "done" + Prompt, Wait(1));
        EXPECT_FALSE(Board.NeedsClock());
    }
}

TEST_F(Monitor, LoadWithAHostCommandWaitsForControlX) {
    EXPECT_EQ("LOAD T \r\n", Send("LOAD T \r"));
    EXPECT_EQ("", Send("R\r\x01\x7F"));
    EXPECT_EQ(Prompt, Send("\x18"));
}

TEST_F(Monitor, LoadTAddsTheOffset) {
    EXPECT_EQ("OFFSET 1000\r\n" + NewLine + "1000 " + Prompt, Send("OFFSET 1000\r"));
    Send("LOAD T\r");
    Send("S1050200AABB93\rS9030000FC\r");
    EXPECT_EQ(0xAA, Machine.Peek(0x1200));
    EXPECT_EQ(0xBB, Machine.Peek(0x1201));
    EXPECT_EQ(0x00, Machine.Peek(0x0200));
}

TEST_F(Monitor, TraceShowsTheInstructionThenTheRegistersAfterIt) {
    Place(0xC000, {0x86, 0x55, 0x20, 0xFC}); // LDAA #$55 ; BRA $C000
    EXPECT_EQ("T 1\r\nLDAA #$55            P-C002 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + Prompt,
              Send("T 1\r"));
    EXPECT_EQ("T\r\nBRA   $C000          P-C000 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + Prompt,
              Send("T\r"));
    const std::string two = Send("T 2\r");
    EXPECT_EQ("T 2\r\nLDAA #$55            P-C002 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + NewLine +
                  "BRA   $C000          P-C000 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + Prompt,
              two);
}

TEST_F(Monitor, GoStopsAtABreakpointWithTheRegisterLine) {
    Place(0xC000, {0x86, 0x01, 0x4C, 0x20, 0xFD}); // LDAA #1 ; loop: INCA ; BRA loop
    Send("BR C003\r");
    EXPECT_EQ("G C000\r\n", Send("G C000\r"));
    EXPECT_TRUE(Board.NeedsClock());
    EXPECT_EQ(NewLine + "P-C003 Y-1234 X-5678 A-02 B-BC C-D0 S-0041 " + Prompt, RunUntilPrompt());
    EXPECT_FALSE(Board.NeedsClock());
    // P steps over the breakpoint under the PC and stops there again, one loop later.
    EXPECT_EQ("P\r\n", Send("P\r"));
    EXPECT_EQ(NewLine + "P-C003 Y-1234 X-5678 A-03 B-BC C-90 S-0041 " + Prompt, RunUntilPrompt());
    // G stops on a breakpoint under the PC at once, as the SWI there runs first.
    EXPECT_EQ("G\r\n", Send("G\r"));
    EXPECT_EQ(NewLine + "P-C003 Y-1234 X-5678 A-03 B-BC C-90 S-0041 " + Prompt, RunUntilPrompt());
}

TEST_F(Monitor, TheProgramsOwnSwiReturnsToTheMonitor) {
    Place(0xC000, {0x86, 0x07, 0x3F}); // LDAA #7 ; SWI
    Send("G C000\r");
    EXPECT_EQ(NewLine + "P-C002 Y-1234 X-5678 A-07 B-BC C-D0 S-0041 " + Prompt, RunUntilPrompt());
    EXPECT_EQ(0x7E, Machine.Peek(0x00F4));
    EXPECT_EQ(0xE371, Machine.PeekWord(0x00F5)) << "the SWI vector is the program's again";
}

TEST_F(Monitor, StopAtTracesUntilThePCIsNearTheAddress) {
    Place(0xC000, {0x86, 0x01, 0x4C, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                   0x01, 0x4C, 0x20, 0xF1}); // LDAA #1 ; INCA ; 11 NOPs ; INCA ; BRA C002
    EXPECT_EQ("STOPAT C00E\r\n", Send("STOPAT C00E\r"));
    EXPECT_EQ(NewLine + "P-C00E Y-1234 X-5678 A-02 B-BC C-90 S-0041 " + Prompt, RunUntilPrompt());
    EXPECT_EQ("S C00A\r\n" + NewLine + "P-C00E Y-1234 X-5678 A-02 B-BC C-90 S-0041 " + Prompt,
              Send("S C00A\r"))
        << "already within ten bytes: nothing runs";
    Send("STOPAT D000\r");
    EXPECT_EQ(Prompt, Send("\x18")) << "Ctrl-X abandons it";
}

TEST_F(Monitor, CommandLineEditingAndErrors) {
    struct Case {
        std::string Keys, Reply;
    };
    const Case cases[] = {
        {"XYZ\r", "XYZ\r\n" + NewLine + "What?" + Prompt},
        {"BULK\r", "BULK\r\n" + NewLine + "What?" + Prompt}, // not on this board
        {std::string(35, 'A') + "B", std::string(35, 'A') + "B" + NewLine + "Too Long" + Prompt},
        {"XX\b\bOFFSET\r", "XX\b\bOFFSET\r\n" + NewLine + "0000 " + Prompt},
        {"\r", "\r\n" + NewLine + "0000 " + Prompt}, // the last line again
        {"\b", "\b" + Prompt},
        {"MD\x18", "MD\x18" + Prompt},
        {"MD\x7F", "MD\x7F" + Prompt},
        {"\x18", "\x18" + Prompt},
        {"\x01\r", "\x01\r\n" + NewLine + "What?" + Prompt}, // Ctrl-A is no cancel here
        {"\n", "\n\r"},
        {"\r", "\r\n" + NewLine + "What?" + Prompt}, // a line of LF only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Reply, Type(c.Keys)) << c.Keys;
}

// While the monitor's output is on the line it does not read the terminal: the SCI keeps the
// first byte that arrives and loses the rest, and while a message goes out the monitor reads
// and drops what arrives.
TEST_F(Monitor, WhatArrivesWhileTheMonitorSendsIsLost) {
    Place(0xC000, {'H', 'i'});
    const std::string rows =
        NewLine + "C000 48 69 00 00 00 00 00 00 00 00 00 00 00 00 00 00 Hi              " +
        NewLine + "C010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00                 ";
    struct Case {
        std::string Command;
        int PiecesSent; // of the board's output, before the keys arrive
        std::string Keys, Reply;
    };
    const Case cases[] = {
        // the first key waits in the SCI for the command line, the CR after it is lost
        {"MD C000 C01F\r", 2, "R\r", "MD C000 C01F\r\n" + rows + Prompt + "R"},
        {"MD C000 C01F\r", 2, "\x18", "MD C000 C01F\r\n" + rows + Prompt + "\x18" + Prompt},
        // the dump reads the key after a line to see whether to stop, and drops it
        {"MD C000 C01F\r", 0, "R\r", "MD C000 C01F\r\n" + rows + Prompt},
        {"R\r", 0, "\r", "R\r\n" + InitialRegisters + NewLine + "P-C000 " + "\r\n" + Prompt},
        // a message reads and drops what arrives while it goes out
        {"XYZ\r", 0, "R\r", "XYZ\r\n" + NewLine + "What?" + Prompt},
        // the prompt after it does not
        {"XYZ\r", 1, "R\r", "XYZ\r\n" + NewLine + "What?" + Prompt + "R"},
        {"HELP\r", 0, "R\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command + " " + std::to_string(c.PiecesSent));
        Board.Receive(c.Command);
        std::string reply;
        for (int piece = 0; piece < c.PiecesSent; ++piece) {
            reply += Board.TakeOutput();
            Board.OutputDrained();
        }
        Board.Receive(c.Keys);
        reply += Drain();
        if (c.Reply.empty())
            EXPECT_TRUE(reply.ends_with("Repeat last cmd\r\n" + Prompt)) << reply;
        else
            EXPECT_EQ(c.Reply, reply);
        Send("\x18");
    }
    EXPECT_EQ(0xC000, Machine.Registers().PC) << "no register was changed by lost keys";
}

TEST_F(Monitor, SignOnDropsWhatArrivesBeforeItHasGone) {
    HC11Machine machine(BuffaloMonitor::BoardConfig());
    BuffaloMonitor board(machine);
    board.Receive("\r");
    EXPECT_EQ(NewLine + BuffaloMonitor::SignOn.data(), board.TakeOutput());
    board.OutputDrained();
    EXPECT_EQ("", board.TakeOutput()) << "the CR arrived while the sign-on went out";
    board.Receive("\r");
    EXPECT_EQ(Prompt, board.TakeOutput());
}

// CHKABRT after each line of MD and after each instruction of T: Ctrl-X, DEL or Ctrl-A that
// arrived while the line went out ends the command; any other key is read and dropped.
TEST_F(Monitor, DumpAndTraceStopBetweenLines) {
    Place(0xC000, {0x86, 0x55, 0x4C, 0x4C, 0x4C, 0x20, 0xF9}); // LDAA #$55 ; INCA x3 ; BRA
    const std::string row0 =
        NewLine + "C000 86 55 4C 4C 4C 20 F9 00 00 00 00 00 00 00 00 00  ULLL           ";
    struct Case {
        std::string Command, Key, Reply;
        uint16_t PC;
    };
    const Case cases[] = {
        {"MD C000\r", "\x18", "MD C000\r\n" + row0 + Prompt, 0xC000},
        {"MD C000\r", "\x7F", "MD C000\r\n" + row0 + Prompt, 0xC000},
        {"MD C000\r", "\x01", "MD C000\r\n" + row0 + Prompt, 0xC000},
        // the instruction has run; its registers are not shown
        {"T 4\r", "\x18", "T 4\r\nLDAA #$55" + Prompt, 0xC002},
        {"T 4\r", "\x01", "T 4\r\nLDAA #$55" + Prompt, 0xC002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command + std::to_string(c.Key[0]));
        Machine.Registers().PC = 0xC000;
        Board.Receive(c.Command);
        Board.Receive(c.Key);
        EXPECT_EQ(c.Reply, Drain());
        EXPECT_EQ(c.PC, Machine.Registers().PC);
    }
    Machine.Registers().PC = 0xC000;
    Board.Receive("T 2\r");
    Board.Receive("Q");
    const std::string trace = Drain();
    EXPECT_TRUE(trace.ends_with("INCA                 P-C003 Y-1234 X-5678 A-56 B-BC C-90 S-0041 " +
                                Prompt))
        << "another key does not stop the trace and is not read as a command: " << trace;
}

// G and P put SWI over each breakpoint's byte while the program runs, and put the bytes back
// when the monitor returns; T never sees them.
TEST_F(Monitor, BreakpointsAreSwiInMemoryWhileTheProgramRuns) {
    Place(0xC000, {0x86, 0x55, 0x3F}); // LDAA #$55 ; SWI
    Send("BR C001\r");                 // on the operand: a stale breakpoint
    EXPECT_EQ("T\r\nLDAA #$55            P-C002 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + Prompt,
              Send("T\r"))
        << "the trace does not use breakpoints";
    Machine.Registers().PC = 0xC000;
    EXPECT_EQ("G\r\n", Send("G\r"));
    EXPECT_EQ(0x3F, Machine.Peek(0xC001)) << "while the program runs";
    EXPECT_EQ(NewLine + "P-C002 Y-1234 X-5678 A-3F B-BC C-90 S-0041 " + Prompt, RunUntilPrompt())
        << "the program loaded the SWI opcode";
    EXPECT_EQ(0x55, Machine.Peek(0xC001)) << "put back on return";
    Machine.Registers().PC = 0xC000;
    Send("P\r");
    EXPECT_EQ(NewLine + "P-C002 Y-1234 X-5678 A-55 B-BC C-90 S-0041 " + Prompt, RunUntilPrompt())
        << "P runs its first instruction before the breakpoints go in";
    EXPECT_EQ(0x55, Machine.Peek(0xC001));
}

// The board's ABORT switch, as Ctrl-A: the program stops where it is, even a chip stopped by
// STOP; other keys go to the program's SCI and the monitor ignores them.
TEST_F(Monitor, ControlAAbortsARunningProgram) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Program;
        const char* Registers;
    };
    const Case cases[] = {
        // NOP (the breakpoint) ; LDAA #7 ; BRA *
        {"a loop", {0x01, 0x86, 0x07, 0x20, 0xFE}, "P-C003 Y-1234 X-5678 A-07 B-BC C-D0 S-0041 "},
        // NOP (the breakpoint) ; CLRA ; TAP ; STOP ; NOP
        {"STOP", {0x01, 0x4F, 0x06, 0xCF, 0x01}, "P-C004 Y-1234 X-5678 A-00 B-BC C-00 S-0041 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetRegisters();
        Place(0xC000, c.Program);
        Send("BR C000\r");
        Send("G C001\r");
        RunUntilPrompt();
        EXPECT_EQ("", Send("\x18\x7FR\r")) << "ignored by the monitor";
        EXPECT_EQ(0x3F, Machine.Peek(0xC000));
        EXPECT_EQ(NewLine + c.Registers + Prompt, Send("\x01"));
        EXPECT_EQ(c.Program[0], Machine.Peek(0xC000)) << "the breakpoint's byte is back";
        EXPECT_FALSE(Board.NeedsClock());
        Send("BR -\r");
    }
    // The chip works again after STOP.
    EXPECT_TRUE(Send("T\r").starts_with("T\r\nNOP                  P-C005 "));
}

TEST_F(Monitor, HelpHasTwentyOneLines) {
    const std::string reply = Send("HELP\r");
    EXPECT_TRUE(reply.starts_with("HELP\r\n" + NewLine + "ASM [<addr>]  Line asm/disasm\r\n"));
    EXPECT_TRUE(reply.ends_with("[CR]  Repeat last cmd\r\n" + Prompt));
    size_t lines = 0;
    for (size_t at = reply.find("\r\n"); at != std::string::npos; at = reply.find("\r\n", at + 1))
        ++lines;
    EXPECT_EQ(1u + 1 + 21 + 1, lines); // echo, new line, text, prompt
}

} // namespace
} // namespace corvid
