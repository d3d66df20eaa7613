// The board's serial port on a real pseudo-terminal: the test plays the board on the master
// side, the port opens the slave as the settings name it for COM1.

#include "target/board_port.h"

#include "assembler/hc11_assembler.h"
#include "memory_settings.h"
#include "support/pseudo_terminal.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using namespace std::literals;

class BoardPortTest : public ::testing::Test {
protected:
    testing::PseudoTerminal Board;
    testing::TMemorySettings Settings;
    TSimulatorHost Target{Settings};
    TSimulatorTarget Simulation{Target};
    THC11Assembler Assembler;
    TCommForm Comm{Target, Simulation, Assembler};
    TBoardPort Port{Settings, Comm};

    void SetUp() override {
        ASSERT_TRUE(Board.Ready());
        Settings.SetString("Configuration\\Serial\\COM1", Board.SlavePath);
    }
    // Polls until the session's line holds the text, as the window's timer would.
    void PollUntil(const std::string& line) {
        for (int poll = 0; poll < 100 && Comm.ReceivedLine != line; ++poll) {
            Port.Poll();
            std::this_thread::sleep_for(5ms);
        }
    }
};

TEST_F(BoardPortTest, TheSessionTalksToTheBoardThroughThePort) {
    ASSERT_TRUE(Port.Connect(pnCOM1)) << Port.Report;
    EXPECT_EQ(Port.Report, "Connected To COM1 (" + Board.SlavePath + ")");
    EXPECT_TRUE(Comm.Connected());
    Board.Write("\r\n\0>"sv);
    PollUntil(">");
    EXPECT_EQ(Board.Read(2), "R\r") << "the prompt started the register request";
    Comm.SendLines({"S9030000FC"});
    EXPECT_EQ(Board.Read(11), "S9030000FC\r");
}

// A board that does not read: sending queues what the line cannot take and returns at once;
// the polls hand the rest over as the board reads, in order and complete.
TEST_F(BoardPortTest, SendingNeverWaitsForTheBoardToRead) {
    ASSERT_TRUE(Port.Connect(pnCOM1)) << Port.Report;
    Port.SetSpeed(br115200);
    std::string sent;
    for (int line = 0; sent.size() < 20000; ++line)
        sent += "S1" + std::to_string(line) + "\r";
    Comm.SendText(sent);
    EXPECT_GT(Port.PendingBytes(), 0u) << "all of it went at once: the test shows nothing";
    std::string received;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (received.size() < sent.size() && std::chrono::steady_clock::now() < giveUp) {
        Port.Poll();
        pollfd ready{Board.Master, POLLIN, 0};
        char chunk[4096];
        if (poll(&ready, 1, 10) == 1)
            if (const ssize_t got = read(Board.Master, chunk, sizeof chunk); got > 0)
                received.append(chunk, static_cast<size_t>(got));
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(Port.PendingBytes(), 0u);
}

// Boards that misbehave, played on the terminal: each script is the board's side, answered as
// the commands arrive, and each ends by itself.

// A board that ends its lines with LF alone, and garbles a register line once: the session
// reads the LF lines as lines, and shows the garbled registers as unknown.
TEST_F(BoardPortTest, AScriptedBoardWithLineFeedsAloneAndAGarbledLine) {
    ASSERT_TRUE(Port.Connect(pnCOM1)) << Port.Report;
    struct Case {
        std::string RegisterLine;
        bool Readable;
    };
    const Case cases[] = {
        {"P-C000 Y-0000 X-0000 A-12 B-00 C-D0 S-0041 ", true},
        {"P-ZZ!! Y-12G4 X-0000 A-12 B-00 C-D0 S-0041 ", false},
    };
    for (const Case& c : cases) {
        Comm.UpdateAll();
        Board.Write("\n>");
        PollUntil(">");
        EXPECT_EQ(Board.Read(2), "R\r");
        Board.Write("R\n" + c.RegisterLine + "\nP-C000 ");
        PollUntil("P-C000 ");
        EXPECT_EQ(Board.Read(1), "\r") << "the field is answered once it shows";
        Board.Write("\n\n>");
        PollUntil(">");
        EXPECT_TRUE(Comm.RegisterWatch.Valid) << c.RegisterLine;
        EXPECT_EQ(Comm.Data().RegistersValid, c.Readable) << c.RegisterLine;
    }
}

// A board that floods the line without ever ending one: the collected line and the
// terminal's lines stay bounded.
TEST_F(BoardPortTest, AFloodWithoutLineEndsStaysBounded) {
    ASSERT_TRUE(Port.Connect(pnCOM1)) << Port.Report;
    size_t longestShown = 0;
    size_t current = 0;
    TSubscription shown = Comm.Received.Subscribe([&](const std::string& text) {
        for (const char c : text) {
            current = c == '\n' ? 0 : current + 1;
            longestShown = std::max(longestShown, current);
        }
    });
    // Blocks no larger than a poll reads, so that the terminal never fills.
    const std::string block(1024, 'x');
    for (int round = 0; round < 256; ++round) { // 256 KB
        Board.Write(block);
        Port.Poll();
    }
    for (int poll = 0; poll < 20; ++poll)
        Port.Poll();
    EXPECT_EQ(Comm.ReceivedLine.size(), TCommForm::MaxReceivedLine);
    EXPECT_EQ(longestShown, TCommForm::MaxTerminalColumns);
}

// A board that says nothing: a queued command is held back, the board is probed with Ctrl-X
// and a carriage return, and then reported; time passes on the session's clock.
TEST_F(BoardPortTest, ASilentBoardIsProbedAndReported) {
    ASSERT_TRUE(Port.Connect(pnCOM1)) << Port.Report;
    TMonitorClock::time_point clock{};
    Comm.Dialogue.Now = [&] { return clock; };
    std::vector<std::string> reports;
    TSubscription said =
        Comm.Dialogue.GaveUp.Subscribe([&](const std::string& why) { reports.push_back(why); });
    Comm.Dialogue.Enqueue({.Command = "T 1\r"});
    std::string sent;
    for (int second = 0; second < 5 && reports.empty(); ++second) {
        clock += 1s;
        Port.Poll();
        sent += Board.Read(second < 2 ? 1 : 0);
    }
    EXPECT_EQ(sent, "\x18\r") << "never the command itself";
    EXPECT_EQ(reports, std::vector<std::string>{"The board does not answer: no monitor prompt"});
}

TEST_F(BoardPortTest, APortThatCannotOpenSaysWhy) {
    Settings.SetString("Configuration\\Serial\\COM2", "/nonexistent/ttyX");
    EXPECT_FALSE(Port.Connect(pnCOM2));
    EXPECT_EQ(Port.Report, "Cannot Connect: COM2 (/nonexistent/ttyX): No such file or directory");
    EXPECT_FALSE(Comm.Connected());
    EXPECT_EQ(Port.DevicePath(), "/nonexistent/ttyX");
}

TEST_F(BoardPortTest, ABoardThatGoesAwayClosesThePortOnce) {
    ASSERT_TRUE(Port.Connect(pnCOM1));
    int lost = 0;
    TSubscription said = Port.Lost.Subscribe([&] { ++lost; });
    Board.CloseMaster();
    for (int poll = 0; poll < 5; ++poll)
        Port.Poll();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(Port.Connected());
    EXPECT_FALSE(Comm.Connected());
    EXPECT_NE(Port.Report.find("is gone"), std::string::npos) << Port.Report;
}

TEST_F(BoardPortTest, TheSpeedAndTheDeviceFollowTheChoices) {
    ASSERT_TRUE(Port.Connect(pnCOM1));
    Port.SetSpeed(br300);
    EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(Board.SlaveSettings())), B300);
    testing::PseudoTerminal other;
    ASSERT_TRUE(other.Ready());
    Port.SetDevicePath(other.SlavePath);
    EXPECT_EQ(Settings.GetString("Configuration\\Serial\\COM1", ""), other.SlavePath);
    EXPECT_TRUE(Port.Connected()) << "an open port moves to the new device";
    Comm.TypeKey('x');
    EXPECT_EQ(other.Read(1), "x");
    Port.Disconnect();
    EXPECT_EQ(Port.Report, "Disconnected From COM1");
    EXPECT_FALSE(Comm.Connected());
}

} // namespace
} // namespace corvid
