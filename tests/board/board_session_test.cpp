// Corvid's board mode against the virtual evaluation board: the workspace connects to
// corvid-evb's pseudo-terminal as "Comm 1", recognises the sign-on, fills the watches from the
// monitor's replies, loads a program through LOAD T, steps it, and runs it to a breakpoint.

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "support/evb_process.h"
#include "target/comm_form.h"
#include "workspace/buffer_list_fixture.h"
#include "workspace/debug_commands.h"
#include "workspace/workspace.h"

#include <functional>

namespace corvid::testing {
namespace {

//   line 0  ORG $C000
//   line 1  LDAA #1      C000
//   line 2  LDAB #2      C002
//   line 3  ABA          C004
//   line 4  STAA $10     C005
//   line 5 DONE BRA DONE C007
const char* Program = " ORG $C000\n LDAA #1\n LDAB #2\n ABA\n STAA $10\nDONE BRA DONE\n";

class BoardSessionTest : public ::testing::Test {
protected:
    EvbProcess Board{CORVID_EVB_PROGRAM, {}};
    fs::path Dir;
    TTextEditor Editor;
    TScriptedHost Host;
    std::unique_ptr<TWorkspace> Model;

    void SetUp() override {
        char name[] = "/tmp/corvid-board-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Model = std::make_unique<TWorkspace>(Editor, Host);
        const fs::path source = Dir / "board.asm";
        std::ofstream(source, std::ios::binary) << Program;
        Model->OpenCommandLine({source.string()});
        Model->Store().SetString("Configuration\\Serial\\COM1", Board.Path());
        // A board that has been on for a while before the IDE connects.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(Model->Commands().Run("Run.Comm1"));
        ASSERT_TRUE(Model->Port().Connected()) << Host.LastStatus();
    }
    void TearDown() override {
        Model.reset();
        EXPECT_TRUE(Host.Errors.empty()) << Host.Errors.front();
        fs::remove_all(Dir);
    }

    TCommForm& Comm() { return Model->Board(); }
    // Polls the port as the window's timer does until the condition holds.
    bool PollUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            Model->Port().Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // The monitor has answered everything asked: the watches are fetched, the prompt stands.
    bool Settled() {
        return PollUntil([this] {
            return Comm().RegisterWatch.Valid && Comm().MemoryWatch.Valid &&
                   Comm().Dialogue.Idle() && Comm().ReceivedLine == ">";
        });
    }
    uint32_t P() { return Comm().Data().Registers[RegP]; }
    int LineOf(std::string_view text) {
        const TTextEditorFile& file = Model->Buffers().CurrentBuffer();
        for (int line = 0; line < file.LineCount(); ++line)
            if (file.LineText(line).find(text) != std::string_view::npos)
                return line;
        return -1;
    }
    int ExecutionLine() {
        for (TTextEditorBookmark* bookmark : Model->Buffers().CurrentBuffer().Bookmarks)
            if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark);
                mark && mark->ExecutionPoint())
                return mark->Line();
        return -1;
    }
};

TEST_F(BoardSessionTest, TheSignOnFillsTheWatchesAndAProgramRunsToItsBreakpoint) {
    auto memory = std::make_unique<TMemDebug>();
    memory->Address = 0x0010;
    Comm().AddWatch(std::move(memory));
    // The board has signed on; the session answers with a carriage return and fetches.
    ASSERT_TRUE(Settled()) << "line: " << Comm().ReceivedLine;

    // The first step asks, assembles, loads and steps, one command after another.
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Step");
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC002; }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Comm().Data().Registers[RegA], 1u);
    EXPECT_EQ(ExecutionLine(), 2);

    Editor.MoveCaret(5, 0);
    Model->Commands().Run("Run.ToggleBreakpoint");
    ASSERT_TRUE(Settled());
    Model->Commands().Run("Run.Run");
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC007; }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Comm().Data().Registers[RegA], 3u);
    Comm().DrawEntry(0);
    EXPECT_EQ(Comm().Entries()[0]->Text, "Mem[$0010]=$03");
    EXPECT_EQ(ExecutionLine(), 5);
}

// Four breakpoints, then a line inserted above them: the reload moves the board's table with
// the code. Were the old addresses kept, the monitor would write SWI over the operand of
// LDAA #$55 and the program would load $3F.
TEST_F(BoardSessionTest, AReloadMovesTheBreakpointsWithTheCode) {
    std::string terminal;
    TSubscription shown = Comm().Received.Subscribe([&](const std::string& t) { terminal += t; });
    ASSERT_TRUE(Settled());
    Editor.MoveCaret(1, 0);
    Editor.TypeText(" LDAA #$55\n"); // C000; the rest moves on by two bytes
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Step");
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC002; }));
    ASSERT_TRUE(Settled());
    for (const char* text : {" LDAA #1", " LDAB #2", " ABA", " STAA $10"}) {
        Editor.MoveCaret(LineOf(text), 0);
        Model->Commands().Run("Run.ToggleBreakpoint");
    }
    ASSERT_TRUE(Settled());
    Editor.MoveCaret(LineOf(" LDAA #$55"), 0);
    Editor.TypeText(" NOP\n"); // everything moves on by one byte more
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Step"); // reloads, then traces the NOP
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC001; })) << Host.LastStatus() << terminal;
    ASSERT_TRUE(Settled());
    Model->Commands().Run("Run.Run");
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC003; })) << Host.LastStatus() << terminal;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Comm().Data().Registers[RegA], 0x55u);
    EXPECT_EQ(ExecutionLine(), LineOf(" LDAA #1"));
}

// A run that meets no breakpoint: the board is seen running, the commands that need the
// monitor say so, and Break Disassemble stops it where it is.
TEST_F(BoardSessionTest, ARunningBoardIsShownAndBreakStopsIt) {
    ASSERT_TRUE(Settled());
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Run");
    ASSERT_TRUE(PollUntil([this] { return Comm().Dialogue.Running(); })) << Host.LastStatus();
    EXPECT_EQ(Host.LastStatus(), TDebugCommands::BoardRunningMessage);
    EXPECT_EQ(ExecutionLine(), -1);
    Model->Commands().Run("Run.Step");
    EXPECT_EQ(Host.LastStatus(), TDebugCommands::BoardRunningMessage);
    Comm().BreakDisassemble();
    ASSERT_TRUE(PollUntil([this] { return !Comm().Dialogue.Running(); }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(P(), 0xC007u);
    EXPECT_EQ(Comm().Data().Registers[RegA], 3u);
    EXPECT_EQ(ExecutionLine(), 5);
}

// Run to Caret with a slot of the table free stops on the caret's instruction itself.
TEST_F(BoardSessionTest, RunToCaretStopsAtTheCaretsInstruction) {
    ASSERT_TRUE(Settled());
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Load");
    ASSERT_TRUE(Settled());
    Editor.MoveCaret(4, 0); // STAA $10 at C005
    Model->Commands().Run("Run.RunToCaret");
    ASSERT_TRUE(PollUntil([this] { return P() == 0xC005; })) << Host.LastStatus();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(ExecutionLine(), 4);
}

// Code where the board has no RAM: the monitor's refusal is reported and nothing counts as
// loaded.
TEST_F(BoardSessionTest, ALoadIntoTheMonitorsRomFails) {
    ASSERT_TRUE(Settled());
    Editor.MoveCaret(0, 0);
    Editor.DeleteLine();
    Editor.TypeText(" ORG $E000\n");
    Host.Answers.push_back(TAnswer::Yes);
    Model->Commands().Run("Run.Load");
    ASSERT_TRUE(PollUntil([this] { return Host.LastStatus().starts_with("Load failed"); }))
        << Host.LastStatus();
    EXPECT_EQ(Host.LastStatus(), "Load failed: the board could not write memory at $E000");
}

} // namespace
} // namespace corvid::testing
