/*
 * Tests the form that talks to a board's monitor, or to the simulator, over a recorded link. It
 * turns received bytes into terminal text and a bounded current line, and starts register and
 * memory requests at the monitor's prompt. It reads the register line and memory dump rows into
 * watch entries, and it handles sign-on, stalls and a missing link. BoardSession attaches one
 * TCommForm to a recorded link, so tests feed wire bytes with ReceiveData and read what went out
 * with Link.Take. LabelWatches adds an assembled program so watches can be placed by label.
 * SimulatorSession uses the simulator plug-in, whose requests complete at once with no wire
 * traffic.
 */
#include "target/comm_form.h"

#include "../assembler/assembler_fixture.h"
#include "memory_settings.h"
#include "support/recorded_link.h"
#include "support/simulator_program.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::TMemorySettings;
using testing::TRecordedLink;

// BUFFALO's register line: 43 characters with its trailing blank.
constexpr std::string_view RegisterLine = "P-E000 Y-FFFF X-0010 A-12 B-34 C-D0 S-0047 ";

using namespace std::literals;

// Copies the view into a std::string so it can be joined with + to literals that hold a NUL, such
// as "\r\n\0P-E000 "s.
std::string Bytes(std::string_view text) {
    return std::string(text);
}

// The board session with the evaluation board as the target and a port that records.
class BoardSession : public ::testing::Test {
protected:
    TMemorySettings Settings;
    TSimulatorHost Target{Settings};
    TSimulatorTarget Simulation{Target};
    THC11Assembler Assembler;
    // Members initialise in declaration order, and Comm takes references to Target, Simulation and
    // Assembler, so those must stay declared above it.
    TCommForm Comm{Target, Simulation, Assembler};
    TRecordedLink Link;

    // Every test starts with Link attached; a test can still detach it with SetLink(nullptr) and
    // check that nothing goes out.
    void SetUp() override { Comm.SetLink(&Link); }

    // The monitor's prompt after a command, as it arrives on the wire.
    void Prompt() { Comm.ReceiveData("\r\n\0>"sv); }

    // AddWatch takes ownership of the entry, and adding it marks the 16-byte dump rows the watch
    // covers in MemoryWatch.RowWanted.
    void WatchMemory(int32_t address, int32_t count, int size) {
        auto entry = std::make_unique<TMemDebug>();
        entry->Address = address;
        entry->Count = count;
        entry->Size = size;
        Comm.AddWatch(std::move(entry));
    }
};

// CR and LF each end a line. A CR LF pair ends only one, even when it is split across blocks. NUL,
// tab and bytes 0x81 and 0xFF are dropped while 0x7F and 0x80 are kept. A line longer than
// MaxTerminalColumns wraps.
TEST_F(BoardSession, TheTerminalEndsLinesAtCrOrLfOnceAndWrapsEndlessOnes) {
    struct Case {
        std::vector<std::string> Blocks;
        std::string Shown;
    };
    // Three characters past the column limit, so the expected text is one full row of
    // MaxTerminalColumns x's, a newline, then "xxx".
    const std::string endless(TCommForm::MaxTerminalColumns + 3, 'x');
    const Case cases[] = {
        {{"ABC\rDE"}, "ABC\nDE"},
        {{"\r\n\0>"s}, "\n>"},
        {{"a\x7F\x80\x81\xFF\tb"},
         "a\x7F\x80"
         "b"},
        {{"one\ntwo\nthree"}, "one\ntwo\nthree"}, // a board that ends lines with LF alone
        {{"a\r", "\nb\n", "\rc"}, "a\nb\nc"},     // a pair cut between blocks ends one line
        {{"a\r\rb"}, "a\n\nb"},
        {{endless}, std::string(TCommForm::MaxTerminalColumns, 'x') + "\nxxx"},
    };
    for (const Case& c : cases) {
        // A fresh form for each case keeps line state, such as a CR still waiting for its LF, from
        // carrying into the next case.
        TCommForm comm{Target, Simulation, Assembler};
        std::string shown;
        // Blocks go to TerminalText one at a time and their outputs are concatenated, which is how
        // the split CR LF case is exercised.
        for (const std::string& block : c.Blocks)
            shown += comm.TerminalText(block);
        EXPECT_EQ(shown, c.Shown) << ::testing::PrintToString(c.Blocks);
    }
}

// ReceiveData hands the terminal text to Received subscribers and keeps the unended tail in
// ReceivedLine; the 0xC8 byte in the second block is not kept, giving "DEFG".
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

// The prompt sends "R\r". After the echo and the register line, the monitor's "P-E000 " field is
// answered with a bare CR, leaving P unchanged. At the next prompt the memory request finds no
// wanted row and sends nothing, and both watches end valid.
TEST_F(BoardSession, ThePromptStartsOneRequestAtATime) {
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    Comm.ReceiveData(Bytes("R\r\n") + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
    EXPECT_EQ(Link.Take(), "\r") << "the register field left as it is once the monitor asks";
    Comm.ReceiveData("\r\n");
    Prompt();
    // Nothing is watched in memory: the memory request completes without a command.
    EXPECT_EQ(Link.Take(), "");
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
}

// A board that ends its lines with LF alone is understood as well as one that sends CR LF.
TEST_F(BoardSession, LinesEndedByLineFeedsAloneAreRepliesToo) {
    // Same round as above, with LF alone ending each line and the second prompt arriving without
    // NUL.
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    Comm.ReceiveData(Bytes("R\n") + Bytes(RegisterLine) + "\nP-E000 ");
    EXPECT_EQ(Link.Take(), "\r");
    Comm.ReceiveData("\n\n>");
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0xE000u);
}

// A ">" followed by more text, or a prompt with a trailing blank, is not taken as the monitor
// waiting, so no request goes out.
TEST_F(BoardSession, APromptFollowedByMoreTextStartsNothing) {
    Comm.ReceiveData(">x");
    EXPECT_EQ(Link.Take(), "");
    Comm.ReceiveData("\r\n\0> "sv);
    EXPECT_EQ(Link.Take(), "");
}

// ExecutionAt fires once, with the parsed P, after the register round finishes at the following
// prompt.
TEST_F(BoardSession, TheRegisterLineSetsTheRegistersAndMarksTheExecutionPoint) {
    std::vector<int32_t> marked;
    TSubscription execution = Comm.ExecutionAt.Subscribe([&](int32_t p) { marked.push_back(p); });
    Comm.ReceiveData(">");
    // The echo of the command, the line, and the register dialogue it opens.
    Comm.ReceiveData(Bytes("R\r\n") + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
    // Values in the register line's order: P, Y, X, A, B, C, S.
    const TRegisterSet expected = {0xE000, 0xFFFF, 0x0010, 0x12, 0x34, 0xD0, 0x0047};
    EXPECT_EQ(Comm.Data().Registers, expected);
    Comm.ReceiveData("\r\n\r\n\0>"s);
    EXPECT_EQ(marked, std::vector<int32_t>{0xE000});
}

// The first 42 characters drop the trailing blank, so the request stays current and unfinished,
// and P keeps its initial 0.
TEST_F(BoardSession, ARegisterLineWithoutItsTrailingBlankIsNoReply) {
    Comm.ReceiveData(">");
    Comm.ReceiveData(Bytes(RegisterLine.substr(0, 42)) + "\r");
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, &Comm.RegisterWatch);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0u);
}

// A register line or a dump row garbled on the way shows its values as unknown, not as the
// numbers that happen to parse out of it.
TEST_F(BoardSession, GarbledRepliesShowAsUnknown) {
    // Two register items and a one-byte memory watch at 0x0010. P-ZZ!! and Y-12G4 are not hex, and
    // "4?" is the byte at 0x0010, so all three show as question marks.
    auto registers = std::make_unique<TDebugRegister>();
    registers->Selected[ItemPC] = registers->Selected[ItemIY] = true;
    registers->Format = TWatchFormat::Hexadecimal;
    Comm.AddWatch(std::move(registers));
    WatchMemory(0x0010, 1, 1);
    Comm.ReceiveData(">");
    Comm.ReceiveData("R\r\nP-ZZ!! Y-12G4 X-0000 A-00 B-00 C-D0 S-0041 \r\n\0P-ZZ!! "s);
    Comm.ReceiveData("\r\n\r\n\0>"s);
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    // Sent bytes accumulate across calls: the register command, the CR for the field, then the
    // dump of row 1 (0x0010 to 0x001F) that holds the watched byte.
    EXPECT_EQ(Link.Take(), "R\r\rMD 0010 001F\r");
    Comm.ReceiveData(
        "MD 0010 001F\r\n\r\n\0"s +
        "0010 4? 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F ................\r\n\0>"s);
    Comm.DrawEntry(0);
    Comm.DrawEntry(1);
    EXPECT_EQ(Comm.Entries()[0]->Text, "IY=???? PC=????");
    EXPECT_EQ(Comm.Entries()[1]->Text, "Mem[$0010]=??");
}

TEST_F(BoardSession, MemoryRowsAreDumpedOneAfterAnother) {
    // A word at 0x000F covers 0x000F and 0x0010. That wants row 0 (0x0000 to 0x000F) and row 1
    // (0x0010 to 0x001F), but not row 2.
    WatchMemory(0x000F, 1, 2); // a word across rows 0 and 1
    EXPECT_TRUE(Comm.MemoryWatch.RowWanted[0]);
    EXPECT_TRUE(Comm.MemoryWatch.RowWanted[1]);
    EXPECT_FALSE(Comm.MemoryWatch.RowWanted[2]);
    // One register round: the reply, the CR that leaves the field, then the prompt that lets the
    // memory request start.
    const auto fetchRegisters = [this] {
        Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
        EXPECT_EQ(Link.Take(), "\r");
        Comm.ReceiveData("\r\n");
        Prompt();
    };
    // Each wanted row is its own MD command, sent only at the prompt after the previous row;
    // neither the echo nor the row line sends anything.
    const auto dump = [this](const std::string& first, const std::string& second) {
        EXPECT_EQ(Link.Take(), "MD 0000 000F\r");
        // The echoed command is not the row; the next row is asked for at the prompt.
        Comm.ReceiveData("MD 0000 000F\r\n");
        EXPECT_EQ(Link.Take(), "");
        Comm.ReceiveData("\r\n\0"s + "0000 " + first + " ................\r");
        EXPECT_EQ(Link.Take(), "");
        Prompt();
        EXPECT_EQ(Link.Take(), "MD 0010 001F\r");
        Comm.ReceiveData("MD 0010 001F\r\n\r\n\0"s + "0010 " + second + " ................\r");
        Prompt();
    };
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    fetchRegisters();
    // The last byte of row 0 (AB) and the first of row 1 (CD) make the word $ABCD, high byte
    // first.
    dump("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E AB",
         "CD 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
    // The first reading has nothing to compare with, so it draws in the normal colour.
    EXPECT_EQ(Comm.DrawEntry(0).back().Colour, WatchNormalColour) << "a first reading";
    EXPECT_EQ(Comm.Entries()[0]->Text, "Mem[$000F]=$ABCD");

    // UpdateAll starts another round, and the register command goes out at once because the last
    // prompt still stands.
    Comm.UpdateAll();
    EXPECT_EQ(Link.Take(), "R\r");
    fetchRegisters();
    dump("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E AB",
         "CE 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    // Only CD became CE, so the word reads $ABCE and draws in the changed colour.
    EXPECT_EQ(Comm.DrawEntry(0).back().Colour, WatchChangedColour);
    EXPECT_EQ(Comm.Entries()[0]->Text, "Mem[$000F]=$ABCE");
}

// A command queued while the registers are being fetched (a step right after a load) makes the
// reply on its way an old one: the registers are fetched again after the command.
TEST_F(BoardSession, ARequestOutdatedWhileAwaitedIsFetchedAgain) {
    // While the register reply is awaited, T 1 is queued and UpdateAll is called, so the reply
    // that arrives is stale. RegisterWatch stays invalid, T 1 goes out at the prompt, and a fresh
    // "R\r" then reads PC as C002.
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    Comm.Dialogue.Enqueue({.Command = "T 1\r"});
    Comm.UpdateAll();
    Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
    EXPECT_EQ(Link.Take(), "\r");
    Comm.ReceiveData("\r\n\r\n\0>"s);
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Link.Take(), "T 1\r");
    Comm.ReceiveData("T 1\r\n"s +
                     "LDAA #$01            P-C002 Y-0000 X-0000 A-01 B-00 C-90 S-0041 \r\n\0>"s);
    EXPECT_EQ(Link.Take(), "R\r");
    Comm.ReceiveData("R\r\nP-C002 Y-0000 X-0000 A-01 B-00 C-90 S-0041 \r\n\0P-C002 "s);
    Comm.ReceiveData("\r\n\r\n\0>"s);
    EXPECT_TRUE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.Data().Registers[RegP], 0xC002u);
}

// After RemoveWatch takes the only entry, no row is wanted. The round then sends just "R\r" and
// the field's CR, and the memory watch still becomes valid.
TEST_F(BoardSession, RemovingTheLastWatchLeavesNoRowToFetch) {
    WatchMemory(0x0100, 4, 1);
    Comm.RemoveWatch();
    EXPECT_TRUE(Comm.Entries().empty());
    EXPECT_EQ(
        std::count(Comm.MemoryWatch.RowWanted.begin(), Comm.MemoryWatch.RowWanted.end(), true), 0);
    Comm.ReceiveData(">");
    Comm.ReceiveData("R\r\n" + Bytes(RegisterLine) + "\r\n\0P-E000 "s);
    Comm.ReceiveData("\r\n\r\n\0>"s);
    EXPECT_EQ(Link.Take(), "R\r\r");
    EXPECT_TRUE(Comm.MemoryWatch.Valid);
}

// The sign-on text counts only while it is the unended last line. Followed by CR it is ordinary
// output; alone it raises SignedOn once, sends a CR, and clears the register watch so a new round
// starts at the next prompt.
TEST_F(BoardSession, TheSignOnIsRecognisedOnlyAsTheUnendedLastLine) {
    int signOns = 0;
    TSubscription signedOn = Comm.SignedOn.Subscribe([&] { ++signOns; });
    // Both watches are set valid first so that the sign-on's clearing of RegisterWatch.Valid can
    // be seen.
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
    EXPECT_EQ(Link.Take(), "R\r");
}

// A reset in the middle of a command: what was under way is given up, and the requests start
// again at the new prompt.
TEST_F(BoardSession, ASignOnGivesUpWhatWasUnderWay) {
    // A sign-on while the register command awaits its reply makes the dialogue give up with "The
    // board has reset". The dialogue goes idle and the CR is sent, and the next prompt starts the
    // register request again.
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    std::vector<std::string> reports;
    TSubscription said =
        Comm.Dialogue.GaveUp.Subscribe([&](const std::string& why) { reports.push_back(why); });
    Comm.ReceiveData("R\r\n\r\n\0"s + Bytes(TCommForm::SignOn));
    EXPECT_EQ(reports, std::vector<std::string>{"The board has reset"});
    EXPECT_EQ(Link.Take(), "\r");
    EXPECT_TRUE(Comm.Dialogue.Idle());
    Comm.ReceiveData("\r\n\0>"sv);
    EXPECT_EQ(Link.Take(), "R\r");
}

// 100000 bytes with no line end leave ReceivedLine at exactly MaxReceivedLine characters.
TEST_F(BoardSession, ReceivedLinesAreBounded) {
    Comm.ReceiveData(std::string(100000, 'x'));
    EXPECT_EQ(Comm.ReceivedLine.size(), TCommForm::MaxReceivedLine);
}

// A line cut short by the port: the unsent bytes are dropped and what was under way fails.
TEST_F(BoardSession, AStalledLineGivesUpTheCommandUnderWay) {
    // LinkStalled reports the count of unsent bytes and drops the register request, leaving it
    // invalid with no current request.
    Comm.ReceiveData(">");
    EXPECT_EQ(Link.Take(), "R\r");
    std::vector<std::string> reports;
    TSubscription said =
        Comm.Dialogue.GaveUp.Subscribe([&](const std::string& why) { reports.push_back(why); });
    Comm.LinkStalled(12);
    EXPECT_EQ(reports,
              std::vector<std::string>{"The board stopped reading: 12 bytes were not sent"});
    EXPECT_FALSE(Comm.RegisterWatch.Valid);
    EXPECT_EQ(Comm.CurrentRequest, nullptr);
}

// With no link, neither the request a prompt would start nor a typed key reaches Link.Sent.
TEST_F(BoardSession, WithoutAPortNothingIsSent) {
    Comm.SetLink(nullptr);
    Comm.ReceiveData(">");
    Comm.TypeKey('x');
    EXPECT_EQ(Link.Sent, "");
}

// TypeKey sends its key, SendBreak sends 0x03 and BreakDisassemble sends 0x01, while SendLines
// ends each line with a CR. All of these go out without waiting for a prompt.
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
    // BYTES takes three bytes at 0x0100 and WORDS two words at 0x0103, while CODE is a code label
    // at 0x0107.
    void SetUp() override {
        BoardSession::SetUp();
        const auto result = testing::AssembleText(Assembler, "        ORG $0100\n"
                                                             "BYTES   FCB 1,2,3\n"
                                                             "WORDS   FDB $1234,$5678\n"
                                                             "CODE    NOP\n");
        ASSERT_TRUE(result.Success);
    }

    // The reference comes from the last entry, so callers pass data labels, whose entries AddWatch
    // keeps.
    TMemDebug& WatchLabel(const std::string& name, TMemDebug::TSizeMode size) {
        auto entry = std::make_unique<TMemDebug>();
        entry->LabelName = name;
        entry->SizeMode = size;
        Comm.AddWatch(std::move(entry));
        return static_cast<TMemDebug&>(*Comm.Entries().back());
    }
};

// The entry covers the label's data in the chosen unit. BYTES' 3 bytes forced to words gives 2
// words, so the count rounds up. WORDS' 4 bytes forced to bytes gives 4.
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

// A code label and a name differing only in case are dropped when added. Reassembling without
// WORDS drops its entry in ResolveWatchLabels and clears its row, 0x0100 / 16 = 0x10, and only
// OTHER is left as a data label.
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
    // No link here: with the simulator as target, requests read it directly.
    TMemorySettings Settings;
    TSimulatorHost Target{Settings};
    TSimulatorTarget Simulation{Target};
    THC11Assembler Assembler;
    TCommForm Comm{Target, Simulation, Assembler};
    IHC11Simulator* Simulator = nullptr;

    void SetUp() override {
        // The assertion ends the test when no simulator plug-in can be chosen, before Poke or any
        // request dereferences Simulator.
        Simulator = testing::ChooseSimulatorPlugin(Target);
        ASSERT_NE(Simulator, nullptr);
    }
    // Writes as the host, the same way the tests change memory behind the form's back.
    void Poke(uint32_t address, uint32_t value) {
        Simulator->Methods->WriteByte(Simulator, address, value, CORVID_WRITE_SOURCE_HOST);
    }
};

// Adding watches reads the simulator at once, so no request is left current. After one step and a
// poke at 0x0121, UpdateAll marks PC and the second byte as changed, while 0x0120 stays normal.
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

// The first UpdateAll marks the start address. The second, with RunWindowShown set, fetches again
// but marks nothing.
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
