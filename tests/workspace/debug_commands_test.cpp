#include "workspace/debug_commands.h"

#include "buffer_list_fixture.h"
#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "workspace/workspace.h"

namespace corvid::testing {
namespace {

// A program of a few lines, each with its address:
//   line 0  ORG $E000
//   line 1  LDAA #1      E000
//   line 2  LDAB #2      E002
//   line 3  ABA          E004
//   line 4  STAA $40     E005
//   line 5 DONE BRA DONE E007
const char* Program = " ORG $E000\n LDAA #1\n LDAB #2\n ABA\n STAA $40\nDONE BRA DONE\n";

// The debugging commands on a workspace without a window, with the real simulator plug-in as
// the target.
class DebugCommandsTest : public ::testing::Test {
protected:
    fs::path Dir;
    TTextEditor Editor;
    TScriptedHost Host;
    std::unique_ptr<TWorkspace> Model;
    IHC11Simulator* Sim = nullptr;

    void SetUp() override {
        char name[] = "/tmp/corvid-debug-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Model = std::make_unique<TWorkspace>(Editor, Host);
        Model->LoadPlugins({CORVID_HC11SIM_PLUGIN});
        ASSERT_EQ(Model->Target().Simulators().size(), 1u);
        const fs::path source = Dir / "prog.asm";
        std::ofstream(source, std::ios::binary) << Program;
        Model->OpenCommandLine({source.string()});
    }
    void TearDown() override {
        Model.reset();
        EXPECT_TRUE(Host.AllAnswersUsed()) << "an answer was queued for a question never asked";
        EXPECT_TRUE(Host.Errors.empty()) << Host.Errors.front();
        fs::remove_all(Dir);
    }

    void ChooseSimulator() {
        Model->Target().ChooseSimulator(0);
        Sim = Model->Target().ActiveSimulator();
    }
    bool Run(const char* command) { return Model->Commands().Run(command); }
    uint32_t PC() const { return Sim->Methods->GetPC(Sim); }
    // The line of the code mark that is the execution point; -1 when none is.
    int ExecutionLine() const {
        for (TTextEditorBookmark* bookmark : Model->Buffers().CurrentBuffer().Bookmarks)
            if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark);
                mark && mark->ExecutionPoint())
                return mark->Line();
        return -1;
    }
};

TEST_F(DebugCommandsTest, TheBoardWithoutAConnectionSaysSoAndAsksNothing) {
    EXPECT_TRUE(Run("Run.Step"));
    EXPECT_EQ(Host.LastStatus(),
              "No Board Connection: Choose A Simulator Under Run > HC11 > Target");
    EXPECT_TRUE(Host.Questions.empty());
}

// The first step asks to assemble and load; later steps do not ask again; each marks the line
// that comes next.
TEST_F(DebugCommandsTest, StepAssemblesAndLoadsOnceThenWalksTheProgram) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    EXPECT_TRUE(Run("Run.Step"));
    ASSERT_EQ(Host.Questions.size(), 1u);
    EXPECT_EQ(Host.Questions[0].Text, "File Changed, Assemble and Load?");
    EXPECT_EQ(PC(), 0xE002u) << "LDAA #1 ran";
    EXPECT_EQ(Sim->Methods->GetA(Sim), 1u);
    EXPECT_EQ(ExecutionLine(), 2);
    EXPECT_EQ(Editor.CaretLine(), 2) << "the caret follows the execution point";

    Run("Run.Step");
    Run("Run.Step");
    EXPECT_EQ(Host.Questions.size(), 1u) << "an unchanged program is not asked about again";
    EXPECT_EQ(PC(), 0xE005u);
    EXPECT_EQ(Sim->Methods->GetA(Sim), 3u);
    EXPECT_EQ(ExecutionLine(), 4);
}

// After an edit: No steps the program as it was loaded, Cancel does nothing.
TEST_F(DebugCommandsTest, AnEditIsAskedAboutAndNoKeepsTheLoadedProgram) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Step");
    Editor.MoveCaret(5, 0);
    Editor.TypeText("*");
    Host.Answers.push_back(TAnswer::Cancel);
    Run("Run.Step");
    EXPECT_EQ(PC(), 0xE002u) << "Cancel: nothing ran";
    Host.Answers.push_back(TAnswer::No);
    Run("Run.Step");
    EXPECT_EQ(PC(), 0xE004u) << "No: the loaded program went on";
    EXPECT_EQ(Host.Questions.size(), 3u);
}

TEST_F(DebugCommandsTest, RunStopsAtABreakpointAndRunToCaretAtTheCaret) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes); // the first load assembles
    Run("Run.Load");
    EXPECT_EQ(Host.LastStatus(), "Loaded \"" + (Dir / "prog.s19").string() + "\"");
    Editor.MoveCaret(4, 0);
    Run("Run.ToggleBreakpoint");
    Run("Run.Run");
    EXPECT_EQ(Host.Runs, 1);
    EXPECT_EQ(PC(), 0xE005u) << "stopped at the breakpoint";
    EXPECT_EQ(ExecutionLine(), 4);

    Run("Run.ClearBreakpoints");
    Run("Run.Reset");
    Editor.MoveCaret(3, 0);
    Run("Run.RunToCaret");
    EXPECT_EQ(PC(), 0xE004u) << "stopped at the caret's line";
    EXPECT_EQ(ExecutionLine(), 3);
    EXPECT_EQ(Host.Runs, 2);

    Editor.MoveCaret(0, 0);
    Run("Run.RunToCaret");
    EXPECT_EQ(Host.Runs, 2) << "a line without code runs nothing";
}

TEST_F(DebugCommandsTest, SetExecutionPointMovesTheProgramCounterToTheCaretsLine) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    Editor.MoveCaret(5, 0);
    Run("Run.SetExecutionPoint");
    EXPECT_EQ(PC(), 0xE007u);
    EXPECT_EQ(ExecutionLine(), 5);
}

TEST_F(DebugCommandsTest, AnUnknownInstructionIsReportedInAWarning) {
    std::ofstream(Dir / "bad.asm", std::ios::binary) << " ORG $E000\n NOP\n FCB $41\n";
    Model->OpenCommandLine({(Dir / "bad.asm").string()});
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    Run("Run.Step");
    EXPECT_TRUE(Host.Warnings.empty()) << "NOP is fine";
    Run("Run.Step");
    EXPECT_EQ(Host.Warnings,
              std::vector<std::string>{"Invalid Opcode: Simulator hit unrecognized instruction"});
}

} // namespace
} // namespace corvid::testing
