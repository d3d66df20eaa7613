// The dialogue that sends each command only when the monitor can take it, on a recorded wire
// and a clock the test moves.

#include "target/monitor_dialogue.h"

#include "support/recorded_link.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using namespace std::literals;
using testing::TRecordedLink;

constexpr std::string_view Prompt = "\r\n\0>"sv;
const std::string RegisterLine = "P-C000 Y-0000 X-0000 A-00 B-00 C-D0 S-0041 ";

class MonitorDialogueTest : public ::testing::Test {
protected:
    TRecordedLink Link;
    TMonitorDialogue Dialogue;
    TMonitorClock::time_point Clock{};
    std::string Line; // the line not yet ended, as the collector keeps it
    std::vector<std::string> Reports;
    TSubscription GaveUp =
        Dialogue.GaveUp.Subscribe([this](const std::string& why) { Reports.push_back(why); });

    void SetUp() override {
        Dialogue.Now = [this] { return Clock; };
        Dialogue.SetLink(&Link);
    }
    // The monitor's bytes, cut into lines at CR as the collector does (LF and NUL dropped).
    void Board(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\r') {
                Dialogue.LineReceived(std::exchange(Line, {}));
            } else if (c >= 32) {
                Line += c;
            }
        }
        Dialogue.Received(Line);
    }
    void Wait(std::chrono::milliseconds time) {
        Clock += time;
        Dialogue.Tick();
    }
};

TEST_F(MonitorDialogueTest, ACommandWaitsForThePromptAndTheNextForTheReply) {
    Dialogue.Enqueue({.Command = "BR -\r"});
    Dialogue.Enqueue({.Command = "T 1\r"});
    EXPECT_EQ(Link.Take(), "") << "no prompt yet";
    Board(Prompt);
    EXPECT_EQ(Link.Take(), "BR -\r");
    // The prompt still stands until the echo comes: the next command must not go yet.
    Board("");
    Board("BR -\r\n");
    EXPECT_EQ(Link.Take(), "");
    Board("\r\n\0"s + "0000 0000 0000 0000 " + std::string(Prompt));
    EXPECT_EQ(Link.Take(), "T 1\r");
    EXPECT_FALSE(Dialogue.Idle());
    Board("T 1\r\n" + RegisterLine + std::string(Prompt));
    EXPECT_TRUE(Dialogue.Idle());
}

TEST_F(MonitorDialogueTest, TheRegisterDialogueIsAnsweredOnlyOnceItAsks) {
    std::vector<std::string> lines;
    Dialogue.Enqueue(
        std::vector<TMonitorStep>{{.Command = "RM\r",
                                   .Await = TMonitorAwait::RegisterField,
                                   .Line = [&](const std::string& line) { lines.push_back(line); }},
                                  {.Command = "C000\r", .Gap = 100ms}});
    Board(Prompt);
    EXPECT_EQ(Link.Take(), "RM\r");
    // The register line cut where its start looks like the field: not the field yet.
    Board("RM\r\nP-C000 ");
    Wait(200ms);
    EXPECT_EQ(Link.Take(), "");
    Board(RegisterLine.substr(7) + "\r\n\0P-C000 "s);
    EXPECT_EQ(Link.Take(), "C000\r");
    EXPECT_EQ(lines, (std::vector<std::string>{">RM", RegisterLine}));
}

TEST_F(MonitorDialogueTest, GapsAreKeptByTheClockNotBySleeping) {
    Dialogue.Enqueue(std::vector<TMonitorStep>{{.Command = "BR -\r", .GapAfter = 250ms},
                                               {.Command = "BR C000\r"}});
    Board(Prompt);
    EXPECT_EQ(Link.Take(), "BR -\r");
    Wait(10ms);
    Board("BR -\r\n" + std::string(Prompt));
    EXPECT_EQ(Link.Take(), "") << "250 ms have not passed since BR -";
    Wait(200ms);
    EXPECT_EQ(Link.Take(), "");
    Wait(50ms);
    EXPECT_EQ(Link.Take(), "BR C000\r");
}

TEST_F(MonitorDialogueTest, ADownloadsRecordsGoAfterItsEchoAndItEndsWithThePrompt) {
    std::vector<std::string> reply;
    bool done = false;
    Dialogue.Enqueue(
        std::vector<TMonitorStep>{{.Command = "LOAD T\r", .Await = TMonitorAwait::Echo},
                                  {.Records = {"S1040000FFFC", "S9030000FC"},
                                   .Line = [&](const std::string& line) { reply.push_back(line); },
                                   .Done = [&] { done = true; }}});
    Board(Prompt);
    EXPECT_EQ(Link.Take(), "LOAD T\r");
    Board("LOAD T\r\n");
    EXPECT_EQ(Link.Take(), "S1040000FFFC\rS9030000FC\r");
    Link.Pending = 10; // not gone yet: an early prompt does not end it
    Board("\r\n\0done"s + std::string(Prompt));
    EXPECT_FALSE(done);
    Link.Pending = 0;
    Wait(50ms);
    EXPECT_TRUE(done);
    EXPECT_EQ(reply, (std::vector<std::string>{"", "done"}));
}

TEST_F(MonitorDialogueTest, ABoardThatStopsAnsweringIsReportedAndWhatWaitedFails) {
    std::vector<std::string> failed;
    const auto fail = [&](const std::string& why) { failed.push_back(why); };
    Dialogue.Enqueue({.Command = "MD C000 C00F\r", .Failed = fail});
    Dialogue.Enqueue({.Command = "T 1\r", .Failed = fail});
    Board(Prompt);
    Link.Take();
    Wait(2000ms);
    Board("MD C000"); // an answer, however partial, restarts the time
    Wait(2900ms);
    EXPECT_TRUE(Reports.empty());
    Wait(200ms);
    EXPECT_EQ(Reports,
              std::vector<std::string>{"The board does not answer: \"MD C000 C00F\" got no reply"});
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_TRUE(Dialogue.Idle());
    EXPECT_EQ(Link.Take(), "");
}

// A long download: a board that reads a little slower than the line gets a tenth of the
// download's time more to answer, then the end record once more, then a report.
TEST_F(MonitorDialogueTest, ALongDownloadIsGivenTimeToReachTheBoard) {
    Dialogue.Enqueue(
        std::vector<TMonitorStep>{{.Command = "LOAD T\r", .Await = TMonitorAwait::Echo},
                                  {.Records = {"S1040000FFFC"}, .Nudge = "S9030000FC\r"}});
    Board(Prompt);
    Board("LOAD T\r\n");
    Link.Take();
    for (size_t second = 0; second < 60; ++second) {
        Link.Pending = 1000 - second; // the line takes the download for a minute
        Wait(1000ms);
    }
    Link.Pending = 0;
    Wait(1ms);
    Wait(8500ms);
    EXPECT_EQ(Link.Take(), "") << "3 s, and 6 s for the minute of download";
    Wait(600ms);
    EXPECT_EQ(Link.Take(), "S9030000FC\r");
    EXPECT_TRUE(Reports.empty());
    Wait(10000ms);
    EXPECT_EQ(Reports,
              std::vector<std::string>{"The board does not answer: the download got no reply"});
}

TEST_F(MonitorDialogueTest, ARunningProgramHasNoTimeOutAndItsEndIsSaid) {
    std::vector<bool> running;
    TSubscription said =
        Dialogue.RunningChanged.Subscribe([&](bool now) { running.push_back(now); });
    Dialogue.Enqueue({.Command = "P\r", .Runs = true});
    Board(Prompt);
    EXPECT_TRUE(Dialogue.Running());
    Board("P\r\n");
    Wait(60s);
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Dialogue.Running());
    Board("\r\n\0"s + RegisterLine + std::string(Prompt));
    EXPECT_FALSE(Dialogue.Running());
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
}

// No prompt on the line (a board that was on before the port opened): Ctrl-X first, which
// gives a prompt at the command line, then a carriage return, which a monitor that has just
// signed on waits for, then a report.
TEST_F(MonitorDialogueTest, ABoardWithoutAPromptIsProbedThenReported) {
    Dialogue.Enqueue({.Command = "R\r"});
    Wait(100ms);
    EXPECT_EQ(Link.Take(), "");
    Wait(300ms);
    EXPECT_EQ(Link.Take(), "\x18");
    Wait(1000ms);
    EXPECT_EQ(Link.Take(), "\r");
    Wait(1900ms);
    EXPECT_TRUE(Reports.empty());
    Wait(200ms);
    EXPECT_EQ(Reports, std::vector<std::string>{"The board does not answer: no monitor prompt"});

    Dialogue.Enqueue({.Command = "R\r"});
    Wait(400ms);
    EXPECT_EQ(Link.Take(), "\x18");
    Board("\x18\r\n\0>"s);
    EXPECT_EQ(Link.Take(), "R\r") << "the prompt the probe brought lets the command go";
}

TEST_F(MonitorDialogueTest, ATableSentAgainBeforeTheBoardTookItReplacesIt) {
    Dialogue.Enqueue({.Command = "P\r", .Runs = true});
    Board(Prompt);
    Link.Take();
    for (const char* table : {"BR C000\r", "BR C000 C002\r", "BR C002\r"})
        Dialogue.Enqueue(std::vector<TMonitorStep>{{.Command = "BR -\r", .Kind = "table"},
                                                   {.Command = table, .Kind = "table"}});
    Board("P\r\n\r\n\0"s + RegisterLine + std::string(Prompt));
    EXPECT_EQ(Link.Take(), "BR -\r");
    Board("BR -\r\n" + std::string(Prompt));
    EXPECT_EQ(Link.Take(), "BR C002\r");
}

TEST_F(MonitorDialogueTest, WithoutALinkAStepFailsAtOnce) {
    Dialogue.SetLink(nullptr);
    std::string why;
    Dialogue.Enqueue(
        {.Command = "R\r", .Failed = [&](const std::string& reason) { why = reason; }});
    EXPECT_EQ(why, "No board connection");
    EXPECT_TRUE(Dialogue.Idle());
}

} // namespace
} // namespace corvid
