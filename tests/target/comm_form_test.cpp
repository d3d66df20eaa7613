#include "target/comm_form.h"

#include "../assembler/assembler_fixture.h"
#include "memory_settings.h"
#include "support/recorded_link.h"
#include "support/simulator_program.h"
#include "target/simulator_host.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::TMemorySettings;
using testing::TRecordedLink;

// BUFFALO's register line: 43 characters with its trailing blank.
constexpr std::string_view RegisterLine = "P-E000 Y-FFFF X-0010 A-12 B-34 C-D0 S-0047 ";

using namespace std::literals;

std::string Bytes(std::string_view text) {
    return std::string(text);
}

// The board session with the evaluation board as the target and a port that records.
class BoardSession : public ::testing::Test {
protected:
    TMemorySettings Settings;
    TSimulatorHost Target{Settings};
    THC11Assembler Assembler;
    TCommForm Comm{Target, Assembler};
    TRecordedLink Link;

    void SetUp() override { Comm.SetLink(&Link); }

    // The monitor's prompt after a command, as it arrives on the wire.
    void Prompt() { Comm.ReceiveData("\r\n\0>"sv); }

    void WatchMemory(int32_t address, int32_t count, int size) {
        auto entry = std::make_unique<TMemDebug>();
        entry->Address = address;
        entry->Count = count;
        entry->Size = size;
        Comm.AddWatch(std::move(entry));
    }
};

TEST(TerminalText, KeepsPrintableBytesAndEndsLinesAtCarriageReturns) {
    EXPECT_EQ(TCommForm::TerminalText("ABC\rDE"), "ABC\nDE");
    EXPECT_EQ(TCommForm::TerminalText("\r\n\0>"sv), "\n>");
    EXPECT_EQ(TCommForm::TerminalText("a\x7F\x80\x81\xFF\tb"), "a\x7F\x80"
                                                               "b");
}

TEST_F(BoardSession, ABlockEndsOneLineAndKeepsTheRest) {
    std::vector<std::string> shown;
    TSubscription terminal =
        Comm.Received.Subscribe([&](const std::string& text) { shown.push_back(text); });
    Comm.ReceiveData("ABC\rDE");
    EXPECT_EQ(shown, std::vector<std::string>{"ABC\nDE"});
    EXPECT_EQ(Comm.ReceivedLine, "DE");
    Comm.ReceiveData("F\xC8G");
    EXPECT_EQ(Comm.ReceivedLine, "DEFG");
}

TEST_F(BoardSession, ThePromptStartsOneRequestAtATime) {
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r\r");
    Comm.ReceiveData(Bytes("R\r\n") + Bytes(RegisterLine) + "\r\n");
    Prompt();
    // Nothing is watched in memory: the memory request completes without a command.
    EXPECT_EQ(Link.Take(), "");
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
}

TEST_F(BoardSession, APromptFollowedByMoreTextStartsNothing) {
    Comm.ReceiveData(">x");
    EXPECT_EQ(Link.Take(), "");
    Comm.ReceiveData("\r\n\0> "sv);
    EXPECT_EQ(Link.Take(), "");
}

TEST_F(BoardSession, TheRegisterLineSetsTheRegistersAndMarksTheExecutionPoint) {
    std::vector<int32_t> marked;
    TSubscription execution = Comm.ExecutionAt.Subscribe([&](int32_t p) { marked.push_back(p); });
    Comm.ReceiveData(">");
    // The echo of the command, the line, and the register dialogue it opens.
    Comm.ReceiveData(Bytes("R\r\n") + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
    const TRegisterSet expected = {0xE000, 0xFFFF, 0x0010, 0x12, 0x34, 0xD0, 0x0047};
    EXPECT_EQ(Comm.Data().Registers, expected);
    EXPECT_EQ(marked, std::vector<int32_t>{0xE000});
}

TEST_F(BoardSession, ARegisterLineWithoutItsTrailingBlankIsNoReply) {
    Comm.ReceiveData(">");
    Comm.ReceiveData(Bytes(RegisterLine.substr(0, 42)) + "\r");
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, &Comm.RegisterWatch);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0u);
}

TEST_F(BoardSession, SkippedEchoesAreNotDelivered) {
    Comm.ReceiveData(">");
    Comm.EchoSkipCount = 2;
    const std::string other = "P-C000 Y-0000 X-0000 A-00 B-00 C-00 S-0000 \r";
    Comm.ReceiveData(other + other + Bytes(RegisterLine) + "\r");
    EXPECT_EQ(Comm.EchoSkipCount, 0);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0xE000u);
    EXPECT_EQ(Comm.LinesDelivered, 1u);
}

TEST_F(BoardSession, MemoryRowsAreDumpedOneAfterAnother) {
    WatchMemory(0x000F, 1, 2); // a word across rows 0 and 1
    EXPECT_TRUE(Comm.MemoryWatch.RowWanted[0]);
    EXPECT_TRUE(Comm.MemoryWatch.RowWanted[1]);
    EXPECT_FALSE(Comm.MemoryWatch.RowWanted[2]);
    Comm.ReceiveData(">");
    Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r");
    EXPECT_EQ(Link.Take(), "R\r\r");
    Prompt();
    EXPECT_EQ(Link.Take(), "MD 0000 000F\r");
    // The echoed command is not the row; the row's reply asks for the next row at once.
    Comm.ReceiveData("MD 0000 000F\r\n");
    EXPECT_EQ(Link.Take(), "");
    Comm.ReceiveData("\r\n\0"s +
                     "0000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E AB ................\r");
    EXPECT_EQ(Link.Take(), "MD 0010 001F\r");
    Comm.ReceiveData("0010 CD 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F ................\r");
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
    EXPECT_EQ(Comm.DrawEntry(0).back().Colour, WatchChangedColour);
    EXPECT_EQ(Comm.Entries()[0]->Text, "Mem[$000F]=$ABCD");
}

// A command sent while the registers are being fetched (a step right after a load) makes the
// reply on its way an old one: the registers are fetched again at the next prompt.
TEST_F(BoardSession, ARequestOutdatedWhileAwaitedIsFetchedAgain) {
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r\r");
    Comm.ReceivedLine.clear();
    Comm.SendText("T 1\r");
    Comm.UpdateAll();
    Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r\n");
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    Comm.ReceiveData("\r\n\0>T 1\r\n"s +
                     "LDAA #$01            P-C002 Y-0000 X-0000 A-01 B-00 C-90 S-0041 \r\n\0>"s);
    EXPECT_EQ(Link.Take(), "T 1\rR\r\r");
    Comm.ReceiveData("R\r\nP-C002 Y-0000 X-0000 A-01 B-00 C-90 S-0041 \r\n");
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0xC002u);
}

TEST_F(BoardSession, RemovingTheLastWatchLeavesNoRowToFetch) {
    WatchMemory(0x0100, 4, 1);
    Comm.RemoveWatch();
    EXPECT_TRUE(Comm.Entries().empty());
    EXPECT_EQ(
        std::count(Comm.MemoryWatch.RowWanted.begin(), Comm.MemoryWatch.RowWanted.end(), true), 0);
    Comm.ReceiveData(">");
    Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r>");
    EXPECT_EQ(Link.Take(), "R\r\r");
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
}

TEST_F(BoardSession, TheSignOnIsRecognisedOnlyAsTheUnendedLastLine) {
    int signOns = 0;
    TSubscription signedOn = Comm.SignedOn.Subscribe([&] { ++signOns; });
    Comm.RegisterWatch.Valid = Comm.MemoryWatch.Valid = true;
    Comm.ReceiveData("\r\n\0"s + Bytes(TCommForm::SignOn) + "\r");
    EXPECT_EQ(signOns, 0);
    EXPECT_EQ(Link.Take(), "");
    Comm.ReceiveData(Bytes(TCommForm::SignOn));
    EXPECT_EQ(signOns, 1);
    EXPECT_EQ(Link.Take(), "\r");
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    // After the carriage return the monitor prompts, and the requests go out.
    Comm.ReceiveData("\r\n\0>"sv);
    EXPECT_EQ(Link.Take(), "R\r\r");
}

TEST_F(BoardSession, TheWatchdogGivesUpARequestThatReceivedNoLineForATick) {
    Comm.ReceiveData(">");
    ASSERT_EQ(Comm.CurrentRequest, &Comm.RegisterWatch);
    EXPECT_EQ(Link.Take(), "R\r\r");
    Comm.ReceiveData("R\r"); // the echo, then silence
    Comm.ConnectTimerTick(); // a line arrived since the last tick: kept
    EXPECT_EQ(Comm.CurrentRequest, &Comm.RegisterWatch);
    Comm.ConnectTimerTick(); // none since: given up, and nothing is retried without a prompt
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
    EXPECT_EQ(Comm.LinesDelivered, 2u);
    EXPECT_EQ(Link.Take(), "");
    Comm.ConnectTimerTick(); // nothing outstanding
    EXPECT_EQ(Comm.LinesAtLastTick, 2u);

    Comm.ReceiveData("\r>"); // retried at the next prompt
    EXPECT_EQ(Link.Take(), "R\r\r");
    // No line since the last tick: given up, and sent again at once, as the prompt is still
    // the last thing the board sent.
    Comm.ConnectTimerTick();
    EXPECT_EQ(Comm.LinesDelivered, 3u);
    EXPECT_EQ(Link.Take(), "R\r\r");
}

TEST_F(BoardSession, ReceivedLinesAreBounded) {
    Comm.ReceiveData(std::string(100000, 'x'));
    EXPECT_EQ(Comm.ReceivedLine.size(), TCommForm::MaxReceivedLine);
}

TEST_F(BoardSession, WithoutAPortNothingIsSent) {
    Comm.SetLink(nullptr);
    Comm.ReceiveData(">");
    Comm.TypeKey('x');
    EXPECT_EQ(Link.Sent, "");
}

TEST_F(BoardSession, TerminalKeysAndFilesGoOutAsTheyAre) {
    Comm.TypeKey('M');
    Comm.SendBreak();
    Comm.BreakDisassemble();
    Comm.SendLines({"S1130000", "S9030000FC"});
    EXPECT_EQ(Link.Take(), "M\x03\x01S1130000\rS9030000FC\r");
}

// --- Labels --------------------------------------------------------------------------------

class LabelWatches : public BoardSession {
protected:
    void SetUp() override {
        BoardSession::SetUp();
        const auto result = testing::AssembleText(Assembler, "        ORG $0100\n"
                                                             "BYTES   FCB 1,2,3\n"
                                                             "WORDS   FDB $1234,$5678\n"
                                                             "CODE    NOP\n");
        ASSERT_TRUE(result.Success);
    }

    TMemDebug& WatchLabel(const std::string& name, TMemDebug::TSizeMode size) {
        auto entry = std::make_unique<TMemDebug>();
        entry->LabelName = name;
        entry->SizeMode = size;
        Comm.AddWatch(std::move(entry));
        return static_cast<TMemDebug&>(*Comm.Entries().back());
    }
};

TEST_F(LabelWatches, SizesFollowTheDataOrTheForcedSize) {
    struct Case {
        const char* Label;
        TMemDebug::TSizeMode Mode;
        int Size;
        int Count;
    };
    const Case cases[] = {
        {"BYTES", TMemDebug::Automatic, 1, 3}, {"BYTES", TMemDebug::ForceByte, 1, 3},
        {"BYTES", TMemDebug::ForceWord, 2, 2}, {"WORDS", TMemDebug::Automatic, 2, 2},
        {"WORDS", TMemDebug::ForceByte, 1, 4}, {"WORDS", TMemDebug::ForceWord, 2, 2},
    };
    for (const Case& c : cases) {
        const TMemDebug& entry = WatchLabel(c.Label, c.Mode);
        EXPECT_EQ(entry.Address, std::string(c.Label) == "BYTES" ? 0x0100 : 0x0103) << c.Label;
        EXPECT_EQ(entry.Size, c.Size) << c.Label << " mode " << c.Mode;
        EXPECT_EQ(entry.Count, c.Count) << c.Label << " mode " << c.Mode;
    }
}

TEST_F(LabelWatches, EntriesOfMissingOrCodeLabelsGo) {
    WatchLabel("WORDS", TMemDebug::Automatic);
    WatchLabel("CODE", TMemDebug::Automatic);
    WatchLabel("words", TMemDebug::Automatic); // names compare exactly
    ASSERT_EQ(Comm.Entries().size(), 1u);
    EXPECT_EQ(Comm.Selected, 0);
    ASSERT_TRUE(testing::AssembleText(Assembler, "        ORG $0200\nOTHER FCB 1\n").Success);
    Comm.ResolveWatchLabels();
    EXPECT_TRUE(Comm.Entries().empty());
    EXPECT_FALSE(Comm.MemoryWatch.RowWanted[0x10]);
    EXPECT_EQ(Comm.DataLabelNames(), std::vector<std::string>{"OTHER"});
}

// --- The simulator as the target -----------------------------------------------------------

class SimulatorSession : public ::testing::Test {
protected:
    TMemorySettings Settings;
    TSimulatorHost Target{Settings};
    THC11Assembler Assembler;
    TCommForm Comm{Target, Assembler};
    IHC11Simulator* Simulator = nullptr;

    void SetUp() override {
        Simulator = testing::ChooseSimulatorPlugin(Target);
        ASSERT_NE(Simulator, nullptr);
    }
    void Poke(uint32_t address, uint32_t value) {
        Simulator->Methods->WriteByte(Simulator, address, value, CORVID_WRITE_SOURCE_HOST);
    }
};

TEST_F(SimulatorSession, RequestsReadTheSimulatorAtOnce) {
    testing::PutProgram(*Simulator, testing::CountStart, testing::CountToDone);
    Poke(0x0120, 0x41);
    auto registers = std::make_unique<TDebugRegister>();
    registers->Selected[ItemPC] = registers->Selected[ItemIX] = true;
    registers->Format = TWatchFormat::Hexadecimal;
    Comm.AddWatch(std::move(registers));
    auto memory = std::make_unique<TMemDebug>();
    memory->Address = 0x0120;
    memory->Count = 2;
    Comm.AddWatch(std::move(memory));
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
    EXPECT_EQ(Comm.DrawEntry(1)[0].Text, "Mem[$0120]=$41");
    EXPECT_EQ(Comm.DrawEntry(1)[0].Colour, WatchNormalColour); // first read: no change

    Simulator->Methods->Step(Simulator); // LDX #0
    Poke(0x0121, 0x07);
    Comm.UpdateAll();
    const TWatchLine registerLine = Comm.DrawEntry(0);
    EXPECT_EQ(Comm.Entries()[0]->Text, "IX=$0000 PC=$E003");
    EXPECT_EQ(registerLine.back().Colour, WatchChangedColour);
    const TWatchLine memoryLine = Comm.DrawEntry(1);
    EXPECT_EQ(Comm.Entries()[1]->Text, "Mem[$0120]=$41 $07");
    EXPECT_EQ(memoryLine[0].Colour, WatchNormalColour);
    EXPECT_EQ(memoryLine[1].Colour, WatchChangedColour);
}

TEST_F(SimulatorSession, FetchedRegistersMarkTheExecutionPointUnlessARunShows) {
    std::vector<int32_t> marked;
    TSubscription execution = Comm.ExecutionAt.Subscribe([&](int32_t p) { marked.push_back(p); });
    testing::PutProgram(*Simulator, testing::CountStart, testing::CountToDone);
    Comm.UpdateAll();
    Comm.RunWindowShown = true;
    Comm.UpdateAll();
    EXPECT_EQ(marked, std::vector<int32_t>{static_cast<int32_t>(testing::CountStart)});
}

} // namespace
} // namespace corvid
