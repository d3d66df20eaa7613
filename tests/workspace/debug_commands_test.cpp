#include "workspace/debug_commands.h"

#include "buffer_list_fixture.h"
#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "support/pseudo_terminal.h"
#include "support/recorded_link.h"
#include "target/comm_form.h"
#include "workspace/workspace.h"

namespace corvid::testing {
namespace {

using namespace std::literals;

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
    // Opens another program, name.asm, which becomes the current buffer.
    void OpenProgram(const std::string& name, const std::string& text) {
        const fs::path source = Dir / (name + ".asm");
        std::ofstream(source, std::ios::binary) << text;
        Model->OpenCommandLine({source.string()});
        ObjectFile = Dir / (name + ".s19");
    }
    fs::path ObjectFile;
    uint32_t PC() const { return Sim->Methods->GetPC(Sim); }
    // Whether each breakpoint's mark shows as not placed, in line order.
    std::vector<bool> UnplacedBreakpoints() const {
        std::vector<bool> unplaced;
        for (TTextEditorBookmark* bookmark : Model->Buffers().CurrentBuffer().Bookmarks)
            if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark);
                mark && mark->Breakpoint())
                unplaced.push_back(mark->Unplaced());
        return unplaced;
    }
    // Toggles the breakpoint of each line from firstLine to lastLine.
    void ToggleBreakpoints(int firstLine, int lastLine) {
        for (int line = firstLine; line <= lastLine; ++line) {
            Editor.MoveCaret(line, 0);
            Run("Run.ToggleBreakpoint");
        }
    }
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
    EXPECT_EQ(Host.LastStatus(), "No Board Connection: Connect Under Run > HC11 > Buffalo, Or "
                                 "Choose A Simulator Under Run > HC11 > Target");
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

// "&Assemble" (F7) assembles the program the debugger loads: a clean assembly steps without a
// question, a failed one is asked about again.
TEST_F(DebugCommandsTest, AssembleMakesTheProgramTheNextStepLoads) {
    struct Case {
        const char* Name;
        const char* Text;
        bool Asks;
    };
    const Case cases[] = {
        {"clean", Program, false},
        {"broken", " ORG $E000\n LDAA NOWHERE\n", true},
    };
    ChooseSimulator();
    for (const Case& c : cases) {
        OpenProgram(c.Name, c.Text);
        Host.Questions.clear();
        Run("Run.Assemble");
        if (c.Asks)
            Host.Answers.push_back(TAnswer::Cancel);
        Run("Run.Step");
        EXPECT_EQ(Host.Questions.size(), c.Asks ? 1u : 0u) << c.Name;
        if (!c.Asks) {
            EXPECT_EQ(PC(), 0xE002u) << "the assembled program was loaded and stepped";
        }
    }
}

// An edit undone leaves the program as it was assembled: the next step does not ask.
TEST_F(DebugCommandsTest, AnEditUndoneIsNotAskedAbout) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Step");
    Editor.MoveCaret(5, 0);
    Editor.TypeText("*");
    Run("Edit.Undo");
    Run("Run.Step");
    EXPECT_EQ(Host.Questions.size(), 1u);
    EXPECT_EQ(PC(), 0xE004u) << "the loaded program went on";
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

// --- The evaluation board: the monitor's commands as they go over the wire ----------------

// The BUFFALO register line the played monitor answers with.
const std::string BoardRegisterLine = "P-E000 Y-0000 X-0000 A-00 B-00 C-D0 S-0041 ";

class BoardCommandsTest : public DebugCommandsTest {
protected:
    TRecordedLink Link;
    TMonitorClock::time_point Clock{};
    // The played monitor leaves a run without answering while this is set.
    bool ProgramKeepsRunning = false;
    // What the played monitor answers a download with, after the S9 record.
    std::string LoadReply = "\r\n\0done"s;

    void SetUp() override {
        DebugCommandsTest::SetUp();
        Comm().Dialogue.Now = [this] { return Clock; };
        Comm().SetLink(&Link);
        Comm().ReceiveData("\r\n\0>"sv);
        Converse();
    }
    void TearDown() override {
        Comm().SetLink(nullptr);
        DebugCommandsTest::TearDown();
    }
    TCommForm& Comm() { return Model->Board(); }
    // The S19 lines the assembly wrote, each with the carriage return it is sent with.
    std::string SentObjectFile() const {
        std::ifstream in(ObjectFile.empty() ? Dir / "prog.s19" : ObjectFile);
        std::string line;
        std::string sent;
        while (std::getline(in, line)) {
            if (line.ends_with('\r'))
                line.pop_back();
            sent += line + "\r";
        }
        return sent;
    }
    // Plays the monitor: answers what the session sends, a second passing between answers,
    // until it sends nothing more. The commands as sent, the object file as "<S19>", and the
    // register fetch that follows most commands as "<R>".
    std::vector<std::string> Converse() {
        std::vector<std::string> commands;
        for (int round = 0; round < 100; ++round) {
            Clock += std::chrono::seconds(1);
            Comm().Tick();
            const std::string sent = Link.Take();
            if (sent.empty()) {
                if (Comm().Dialogue.Idle() || ProgramKeepsRunning)
                    break;
                continue;
            }
            commands.push_back(sent == SentObjectFile() ? "<S19>" : sent);
            if (commands.size() >= 2 && commands[commands.size() - 2] == "R\r" &&
                commands.back() == "\r") {
                commands.pop_back();
                commands.back() = "<R>";
            }
            const std::string reply = Reply(sent);
            if (!reply.empty())
                Comm().ReceiveData(reply);
        }
        return commands;
    }
    std::string Reply(const std::string& sent) const {
        const std::string echo = sent + "\n";
        if (sent == "LOAD T\r")
            return echo;
        if (sent.starts_with("S"))
            return LoadReply + "\r\n\0>"s;
        if (sent == "R\r" || sent == "RM\r")
            return echo + BoardRegisterLine + "\r\n\0P-E000 "s;
        if (sent == "P\r" || sent.starts_with("StopAt"))
            return ProgramKeepsRunning ? echo : echo + "\r\n\0"s + BoardRegisterLine + "\r\n\0>"s;
        return echo + "\r\n\0>"s;
    }
    // Assembles and loads, and forgets what went over the wire.
    void Load() {
        Host.Answers.push_back(TAnswer::Yes);
        Run("Run.Load");
        Converse();
    }
    using TCommands = std::vector<std::string>;
};

TEST_F(BoardCommandsTest, LoadSetsTheProgramCounterAndSendsTheObjectFile) {
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    EXPECT_EQ(Host.LastStatus(), "Loading \"" + (Dir / "prog.s19").string() + "\"");
    EXPECT_EQ(Converse(), (TCommands{"RM\r", "E000\r", "LOAD T\r", "<S19>", "BR -\r", "<R>"}));
    EXPECT_EQ(Host.LastStatus(), "Loaded \"" + (Dir / "prog.s19").string() + "\"");
}

// The monitor's reply decides whether the program is on the board: a load it refused is said
// so, the step that was to follow does not run a program that is not there, and the next step
// loads again.
TEST_F(BoardCommandsTest, ALoadTheMonitorRefusesIsReportedAndNotCountedAsLoaded) {
    struct Case {
        std::string Reply;
        std::string Status;
    };
    const Case cases[] = {
        {"\r\n\0chksum error"s, "Load failed: the board reports a checksum error"},
        {"\r\0rom-E000 "s, "Load failed: the board could not write memory at $E000"},
        {"E000 ", "Load failed: the board could not write memory at $E000"},
        {"\r\n\0rcvr error"s, "Load failed: the board reports a receive error"},
        {"", "Load failed: the board did not confirm the download"},
    };
    for (const Case& c : cases) {
        LoadReply = c.Reply;
        Host.Answers.push_back(TAnswer::Yes);
        Comm().ReceiveData("\r\n\0>"sv); // a fresh prompt, as after the last case
        Model->Buffers().CurrentBuffer().MarkModified();
        Run("Run.Step");
        EXPECT_EQ(Converse(), (TCommands{"RM\r", "E000\r", "LOAD T\r", "<S19>", "<R>"}))
            << "no step after a failed load: " << c.Status;
        EXPECT_EQ(Host.LastStatus(), c.Status);
    }
    LoadReply = "\r\n\0done"s;
    Run("Run.Step");
    EXPECT_EQ(Converse(),
              (TCommands{"RM\r", "E000\r", "LOAD T\r", "<S19>", "BR -\r", "T 1\r", "<R>"}));
}

// Cancel in the middle of a load: the records not yet sent are left out, the monitor's
// download is ended with an end record, and the program does not count as loaded.
TEST_F(BoardCommandsTest, ACancelledLoadEndsTheDownloadAndLoadsNothing) {
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    for (const char* command : {"RM\r", "E000\r", "LOAD T\r"}) {
        Clock += std::chrono::seconds(1);
        Comm().Tick();
        ASSERT_EQ(Link.Take(), command);
        if (std::string(command) == "LOAD T\r")
            Link.Pending = 600; // the line is busy: the records wait in the session
        Comm().ReceiveData(Reply(command));
    }
    EXPECT_EQ(Link.Take(), "");
    const TDebugCommands::TLoadProgress progress = Model->Debug().BoardLoadProgress();
    EXPECT_EQ(progress.Sent, 0u);
    EXPECT_GT(progress.Total, 0u);
    Model->Debug().CancelBoardLoad();
    Link.Pending = 0;
    EXPECT_EQ(Converse(), (TCommands{"S9030000FC\r", "<R>"}));
    EXPECT_EQ(Host.LastStatus(), "Load failed: cancelled");
    EXPECT_EQ(Model->Debug().BoardLoadProgress().Total, 0u);
    Run("Run.Step");
    EXPECT_EQ(Converse(),
              (TCommands{"RM\r", "E000\r", "LOAD T\r", "<S19>", "BR -\r", "T 1\r", "<R>"}))
        << "the next step loads again";
}

// A missing object file is reported before anything goes to the board.
TEST_F(BoardCommandsTest, AMissingObjectFileSendsNothing) {
    Load();
    fs::remove(Dir / "prog.s19");
    Host.Statuses.clear();
    Run("Run.Load");
    EXPECT_EQ(Converse(), TCommands{});
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("prog.s19"), std::string::npos) << Host.Errors[0];
    for (const std::string& status : Host.Statuses)
        EXPECT_EQ(status.find("Load"), std::string::npos) << status;
    Host.Errors.clear();
}

TEST_F(BoardCommandsTest, WithoutAnEntryAddressTheProgramCounterIsLeftAlone) {
    OpenProgram("other", " ORG $0100\nDATA FCB 1,2\n");
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    EXPECT_EQ(Converse(), (TCommands{"LOAD T\r", "<S19>", "BR -\r", "<R>"}));
    Run("Run.Reset");
    EXPECT_EQ(Converse(), TCommands{"<R>"});
}

TEST_F(BoardCommandsTest, TheRunCommandsTypeTheMonitorsCommands) {
    Load();
    struct Case {
        const char* Command;
        int CaretLine;
        TCommands Sent;
    };
    const Case cases[] = {
        {"Run.Step", 0, {"T 1\r", "<R>"}},
        {"Run.Run", 0, {"P\r", "<R>"}},
        // A free slot of the breakpoint table holds the caret's address for the run.
        {"Run.RunToCaret", 3, {"BR -\r", "BR E004\r", "P\r", "BR -\r", "<R>"}},
        {"Run.RunToCaret", 0, {}}, // ORG: no code on the line
        {"Run.SetExecutionPoint", 5, {"R\r", "E007\r", "<R>"}},
        {"Run.Reset", 0, {"R\r", "E000\r", "<R>"}},
    };
    for (const Case& c : cases) {
        Editor.MoveCaret(c.CaretLine, 0);
        Run(c.Command);
        EXPECT_EQ(Converse(), c.Sent) << c.Command;
    }
    EXPECT_EQ(Host.Questions.size(), 1u) << "the loaded program is not asked about again";
}

TEST_F(BoardCommandsTest, TheMonitorTakesFourBreakpointsAndTheFifthIsNotPlaced) {
    OpenProgram("other", " ORG $C000\n NOP\n NOP\n NOP\n NOP\n NOP\n");
    Load();
    Run("Run.ClearBreakpoints");
    EXPECT_EQ(Converse(), TCommands{"BR -\r"}) << "no breakpoint: only the clearing";
    ToggleBreakpoints(1, 5);
    const TCommands sent = Converse();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "BR C000 C001 C002 C003\r");
    EXPECT_EQ(UnplacedBreakpoints(), (std::vector<bool>{false, false, false, false, true}));
    // With the table full, Run to Caret traces to the line instead.
    Editor.MoveCaret(5, 0);
    Run("Run.RunToCaret");
    EXPECT_EQ(Converse(), (TCommands{"StopAt C004\r", "<R>"}));
}

// Code that moves under its breakpoints: the next load sends the table of the marks as they
// are now, not the addresses the board holds from before.
TEST_F(BoardCommandsTest, AReloadSendsTheBreakpointsWhereTheCodeIsNow) {
    Load();
    ToggleBreakpoints(2, 3);
    EXPECT_EQ(Converse().back(), "BR E002 E004\r");
    Editor.MoveCaret(1, 0);
    Editor.TypeText(" NOP\n");
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Step");
    const TCommands sent = Converse();
    const auto table = std::ranges::find(sent, "BR E003 E005\r");
    const auto step = std::ranges::find(sent, "T 1\r");
    ASSERT_NE(table, sent.end()) << ::testing::PrintToString(sent);
    EXPECT_LT(table, step) << "the table is right before the program runs";
}

// While the board runs the program the commands that need the monitor do not type into the
// program; the execution line goes, and comes back where the program stops.
TEST_F(BoardCommandsTest, WhileTheBoardRunsTheCommandsSaySo) {
    Load();
    Run("Run.Step");
    Converse();
    EXPECT_EQ(ExecutionLine(), 1);
    ProgramKeepsRunning = true;
    Run("Run.Run");
    EXPECT_EQ(Converse(), TCommands{"P\r"});
    EXPECT_TRUE(Comm().Dialogue.Running());
    EXPECT_EQ(ExecutionLine(), -1);
    EXPECT_EQ(Host.LastStatus(), TDebugCommands::BoardRunningMessage);
    for (const char* command : {"Run.Step", "Run.Run", "Run.Reset", "Run.SetExecutionPoint"}) {
        Host.Statuses.clear();
        Run(command);
        EXPECT_EQ(Link.Take(), "") << command;
        EXPECT_EQ(Host.LastStatus(), TDebugCommands::BoardRunningMessage) << command;
    }
    ProgramKeepsRunning = false;
    Comm().ReceiveData("\r\n\0"s + BoardRegisterLine + "\r\n\0>"s); // Ctrl+A stopped it
    EXPECT_FALSE(Comm().Dialogue.Running());
    EXPECT_EQ(Converse(), TCommands{"<R>"});
    EXPECT_EQ(ExecutionLine(), 1);
}

// After the board resets by itself its program is gone: the next step loads it again.
TEST_F(BoardCommandsTest, ABoardThatResetsIsLoadedAgainAtTheNextStep) {
    Load();
    Comm().ReceiveData("\r\n\0"s + std::string(TCommForm::SignOn));
    EXPECT_EQ(Host.LastStatus(),
              "The board has reset: the program is loaded again at the next step or run");
    EXPECT_EQ(Link.Take(), "\r");
    Comm().ReceiveData("\r\n\0>"sv);
    Converse();
    Run("Run.Step");
    EXPECT_EQ(Converse(),
              (TCommands{"RM\r", "E000\r", "LOAD T\r", "<S19>", "BR -\r", "T 1\r", "<R>"}));
    EXPECT_EQ(Host.Questions.size(), 1u) << "a reload of the same program asks nothing";
}

// Before the board is connected the marks already show which breakpoints it will not hold;
// one taken away lets the fifth in.
TEST_F(DebugCommandsTest, OnTheBoardWithoutAConnectionTheFifthBreakpointShowsAsNotPlaced) {
    OpenProgram("other", " ORG $C000\n NOP\n NOP\n NOP\n NOP\n NOP\n");
    Run("Run.Assemble");
    ToggleBreakpoints(1, 5);
    EXPECT_EQ(UnplacedBreakpoints(), (std::vector<bool>{false, false, false, false, true}));
    ToggleBreakpoints(2, 2);
    EXPECT_EQ(UnplacedBreakpoints(), (std::vector<bool>{false, false, false, false}));
}

// --- Watches in the simulator ------------------------------------------------------------

TEST_F(DebugCommandsTest, WatchesFollowTheProgramAsItSteps) {
    ChooseSimulator();
    Host.AddWatchDialog = [](TAddWatchForm& form) {
        form.Page = TAddWatchForm::RegisterPage;
        form.Registers = {};
        form.Registers[ItemA] = form.Registers[ItemPC] = true;
        form.RegisterFormat = TWatchFormat::Hexadecimal;
        return true;
    };
    Run("Debug.AddWatch");
    Host.AddWatchDialog = [](TAddWatchForm& form) {
        form.Page = TAddWatchForm::MemoryPage;
        form.AddressText = "40";
        form.MemoryData = TAddWatchForm::Byte;
        form.MemoryFormat = TWatchFormat::Decimal;
        return true;
    };
    Run("Debug.AddWatch");
    TCommForm& comm = Model->Board();
    ASSERT_EQ(comm.Entries().size(), 2u);
    EXPECT_EQ(comm.Selected, 1);
    Host.Answers.push_back(TAnswer::Yes);
    for (int step = 0; step < 4; ++step)
        Run("Run.Step");
    comm.DrawEntry(0);
    const TWatchLine memory = comm.DrawEntry(1);
    EXPECT_EQ(comm.Entries()[0]->Text, "A=$03 PC=$E007");
    EXPECT_EQ(comm.Entries()[1]->Text, "Mem[$0040]=3");
    EXPECT_EQ(memory[0].Colour, WatchChangedColour) << "STAA $40 changed it";
    Run("Debug.Copy");
    EXPECT_EQ(Host.Clipboard, "A=$03 PC=$E007\nMem[$0040]=3\n");
}

// The cycle count, and in brackets the cycles of the last step: a fetch of its own (a new watch)
// changes neither.
TEST_F(DebugCommandsTest, TheCycleWatchTimesEachStep) {
    ChooseSimulator();
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Step"); // LDAA #1: 2 cycles
    Run("Run.Step"); // LDAB #2: 2 cycles
    Host.AddWatchDialog = [](TAddWatchForm& form) {
        form.Registers = {};
        form.Registers[ItemCycle] = true;
        return true;
    };
    Run("Debug.AddWatch");
    TCommForm& comm = Model->Board();
    comm.DrawEntry(0);
    EXPECT_EQ(comm.Entries()[0]->Text, "Cycle=4 (+2)");
    Run("Run.Step"); // ABA: 2 cycles
    Run("Run.Step"); // STAA $40 (direct): 3 cycles
    comm.DrawEntry(0);
    EXPECT_EQ(comm.Entries()[0]->Text, "Cycle=9 (+3)");
    Run("Run.Reset");
    comm.DrawEntry(0);
    EXPECT_EQ(comm.Entries()[0]->Text, "Cycle=0") << "nothing ran since the reset";
}

TEST_F(DebugCommandsTest, ADataWatchFollowsItsLabelAcrossAssemblies) {
    ChooseSimulator();
    Editor.MoveCaret(6, 0);
    Editor.TypeText("COUNT FCB 5\n");
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    Host.AddWatchDialog = [](TAddWatchForm& form) {
        EXPECT_EQ(form.DataLabels, std::vector<std::string>{"COUNT"});
        form.Page = TAddWatchForm::DataPage;
        return true;
    };
    Run("Debug.AddWatch");
    TCommForm& comm = Model->Board();
    comm.DrawEntry(0);
    EXPECT_EQ(comm.Entries()[0]->Text, "COUNT [$E009]=5");
    Editor.MoveCaret(1, 0);
    Editor.TypeText(" NOP\n"); // the label moves on by one byte
    Run("Run.Assemble");
    comm.DrawEntry(0);
    EXPECT_EQ(static_cast<const TMemDebug&>(*comm.Entries()[0]).Address, 0xE00A);
    Editor.MoveCaret(7, 0);
    Editor.DeleteLine();
    Run("Run.Assemble");
    EXPECT_TRUE(comm.Entries().empty()) << "its label is gone";
}

// The memory page takes a label of the last assembly as its address; what is neither a number
// nor a label adds nothing.
TEST_F(DebugCommandsTest, AMemoryWatchTakesALabelOfTheLastAssembly) {
    Run("Run.Assemble");
    for (const char* address : {"$done", "$DONX"}) {
        Host.AddWatchDialog = [address](TAddWatchForm& form) {
            form.Page = TAddWatchForm::MemoryPage;
            form.AddressText = address;
            return true;
        };
        Run("Debug.AddWatch");
    }
    TCommForm& comm = Model->Board();
    ASSERT_EQ(comm.Entries().size(), 1u);
    EXPECT_EQ(static_cast<const TMemDebug&>(*comm.Entries()[0]).Address, 0xE007);
}

TEST_F(DebugCommandsTest, ModifyIsForTheSimulatorAndRefreshesTheWatchesAfterOK) {
    EXPECT_FALSE(Model->Commands().IsEnabled("Debug.Modify")) << "the board has no such editor";
    ChooseSimulator();
    ASSERT_TRUE(Model->Commands().IsEnabled("Debug.Modify"));
    auto entry = std::make_unique<TMemDebug>();
    entry->Address = 0x0050;
    Model->Board().AddWatch(std::move(entry));
    Host.ModifyDialog = [](IHC11Simulator& simulator, const std::vector<const TAsmLabel*>&) {
        simulator.Methods->WriteByte(&simulator, 0x0050, 0x99, CORVID_WRITE_SOURCE_HOST);
        return true;
    };
    Run("Debug.Modify");
    Model->Board().DrawEntry(0);
    EXPECT_EQ(Model->Board().Entries()[0]->Text, "Mem[$0050]=$99");
}

TEST_F(DebugCommandsTest, TheWatchesFetchDuringARunOnlyWhenAskedTo) {
    ChooseSimulator();
    // A loop long enough for several refreshes of the run window.
    OpenProgram("other", " ORG $E000\n LDY #2\nOUTER LDX #0\nINNER DEX\n BNE INNER\n DEY\n"
                         " BNE OUTER\nDONE BRA DONE\n");
    Host.Answers.push_back(TAnswer::Yes);
    Run("Run.Load");
    Editor.MoveCaret(7, 0);
    Run("Run.ToggleBreakpoint");
    Host.RunSpeedLimit = 1.0; // about 0.8 s of run, several refreshes
    int fetches = 0;
    const TSubscription counted = Model->Board().WatchesChanged.Subscribe([&] { ++fetches; });
    Run("Run.Run");
    EXPECT_LE(fetches, 2) << "only when the run ended";
    Run("Run.Reset");
    Run("Run.UpdateWatchList");
    EXPECT_TRUE(Model->Commands().IsChecked("Run.UpdateWatchList"));
    fetches = 0;
    Run("Run.Run");
    EXPECT_GT(fetches, 2) << "at every refresh of the run";
}

// --- The Buffalo menu on a real pseudo-terminal -------------------------------------------

TEST_F(DebugCommandsTest, TheBuffaloMenuConnectsSendsAFileAndDisconnects) {
    PseudoTerminal board;
    ASSERT_TRUE(board.Ready());
    Model->Store().SetString("Configuration\\Serial\\COM1", board.SlavePath);
    EXPECT_TRUE(Run("Run.LoadFile"));
    EXPECT_EQ(Host.LastStatus(), "No Board Connection: Connect Under Run > HC11 > Buffalo, Or "
                                 "Choose A Simulator Under Run > HC11 > Target");

    Run("Run.Comm1");
    EXPECT_EQ(Host.LastStatus(), "Connected To COM1 (" + board.SlavePath + ")");
    EXPECT_TRUE(Model->Commands().IsChecked("Run.Speed9600"));
    Run("Run.Speed300");
    EXPECT_TRUE(Model->Commands().IsChecked("Run.Speed300"));
    EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(board.SlaveSettings())), B300);

    const fs::path file = Dir / "sent.txt";
    std::ofstream(file, std::ios::binary) << "MM 0100\r\nS9030000FC\n";
    Host.SendFileNames.push_back(file.string());
    Run("Run.LoadFile");
    EXPECT_EQ(board.Read(19), "MM 0100\rS9030000FC\r");
    EXPECT_EQ(Host.LastStatuses(2), (std::vector<std::string>{"Sending \"" + file.string() + "\"",
                                                              "Sent \"" + file.string() + "\""}));
    // The program on the board is no longer the one assembled: the next step asks.
    Host.Answers.push_back(TAnswer::Cancel);
    Run("Run.Step");
    EXPECT_EQ(Host.Questions.back().Text, "File Changed, Assemble and Load?");

    Run("Run.Disconnect");
    EXPECT_EQ(Host.LastStatus(), "Disconnected From COM1");
    Run("Run.Disconnect");
    EXPECT_EQ(Host.LastStatus(), "Not Connected");
}

} // namespace
} // namespace corvid::testing
