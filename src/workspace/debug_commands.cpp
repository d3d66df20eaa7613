#include "workspace/debug_commands.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/file_stream.h"
#include "foundation/number_text.h"
#include "foundation/value_scope.h"
#include "parsing/scanning.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"
#include "workspace/asm_form.h"
#include "workspace/command_router.h"

#include <algorithm>

namespace corvid {

namespace {

// The monitor's breakpoint table holds four.
constexpr size_t BoardBreakpointSlots = 4;
// The record that ends the monitor's download.
constexpr const char* EndRecord = "S9030000FC";
// The monitor's waits: after a register change, and around the breakpoint table.
constexpr std::chrono::milliseconds RegisterGap{100};
constexpr std::chrono::milliseconds BreakpointGap{250};

bool HasEntry(int address) {
    return address >= 0 && address <= 0xFFFF;
}

// The lines of a file without their line ends; a file that cannot be read raises its error.
std::vector<std::string> FileLines(const std::string& fileName) {
    TBufFileStream file(fileName, 4096, FileMode::OpenRead);
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line) > 0)
        lines.push_back(line);
    return lines;
}

bool IsHexWord(const std::string& text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsHexDigit(c); });
}

// What the monitor's reply to a download says went wrong; empty when it confirmed the download.
// The monitor ends a good one with "done"; a bad one with "chksum error", "rcvr error", or the
// address it could not write ("rom-" and the address, or the address alone).
std::string LoadReplyProblem(const std::vector<std::string>& reply) {
    bool confirmed = false;
    for (const std::string& line : reply) {
        const size_t first = line.find_first_not_of(' ');
        const std::string text = first == std::string::npos
                                     ? ""
                                     : line.substr(first, line.find_last_not_of(' ') + 1 - first);
        if (text.find("chksum error") != std::string::npos)
            return "the board reports a checksum error";
        if (text.find("rcvr error") != std::string::npos)
            return "the board reports a receive error";
        const size_t rom = text.find("rom-");
        const std::string address = rom != std::string::npos ? text.substr(rom + 4, 4) : text;
        if (IsHexWord(address))
            return "the board could not write memory at $" + address;
        confirmed = confirmed || text == "done";
    }
    return confirmed ? "" : "the board did not confirm the download";
}

constexpr const char* NoBoardConnection =
    "No Board Connection: Connect Under Run > HC11 > Buffalo, Or Choose A Simulator Under Run > "
    "HC11 > Target";

} // namespace

TDebugCommands::TDebugCommands(TBufferList& buffers, TAsmForm& assembler, TSimulatorHost& target,
                               TSimulatorTarget& simulation, TCommForm& comm,
                               const TWorkspaceHost& host)
    : Buffers(buffers), Assembler(assembler), Target(target), Simulation(simulation), Comm(comm),
      Host(host), BufferClosing(buffers.Closing.Subscribe([this](TBufferId closing) {
          if (closing == AssembledBuffer)
              AssembledBuffer = NoBuffer;
          if (closing == LoadedBuffer)
              LoadedBuffer = NoBuffer;
      })),
      ExecutionShown(comm.ExecutionAt.Subscribe([this](int32_t p) { MarkExecutionLine(p); })),
      SignedOn(comm.SignedOn.Subscribe([this] {
          if (LoadedBuffer != NoBuffer && Target.BoardIsTarget())
              Host.Status.ShowStatus(
                  "The board has reset: the program is loaded again at the next step or run");
          LoadedBuffer = NoBuffer;
          ResendBreakpoints();
      })),
      BoardGaveUp(comm.Dialogue.GaveUp.Subscribe(
          [this](const std::string& why) { Host.Status.ShowStatus(why); })),
      BoardRunning(comm.Dialogue.RunningChanged.Subscribe([this](bool running) {
          if (running)
              MarkExecutionLine(-1); // no line: where it stops is known when it stops
          Host.Status.ShowStatus(running ? BoardRunningMessage
                                         : "The program stopped on the board");
      })) {}

// The dialogue's steps call back into this object; none may outlive it.
TDebugCommands::~TDebugCommands() {
    Comm.Dialogue.Forget();
}

bool TDebugCommands::BoardCanTakeCommands() {
    if (!Target.BoardIsTarget() || !Comm.Dialogue.Running())
        return true;
    Host.Status.ShowStatus(BoardRunningMessage);
    return false;
}

bool TDebugCommands::TargetReady() {
    if (Target.BoardIsTarget() ? Comm.Connected() : Simulation.Available())
        return true;
    Host.Status.ShowStatus(NoBoardConnection);
    return false;
}

TSimulatorTarget* TDebugCommands::Simulator() const {
    return Target.BoardIsTarget() || !Simulation.Available() ? nullptr : &Simulation;
}

std::optional<uint32_t> TDebugCommands::LoadedMemory(TBufferId program, int32_t address,
                                                     int size) const {
    const TSimulatorTarget* simulator = Simulator();
    if (!simulator || program == NoBuffer || program != LoadedBuffer || address < 0 ||
        address + size > 0x10000)
        return std::nullopt;
    const std::vector<uint8_t> bytes =
        *simulator->ReadMemory(static_cast<uint16_t>(address), static_cast<size_t>(size));
    return size == 2 ? static_cast<uint32_t>(bytes[0] << 8 | bytes[1]) : bytes[0];
}

std::vector<THC11SymbolBookmark*> TDebugCommands::CodeMarks() const {
    std::vector<THC11SymbolBookmark*> marks;
    for (TTextEditorBookmark* bookmark : Buffers.CurrentBuffer().Bookmarks)
        if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark))
            marks.push_back(mark);
    return marks;
}

// A failed assembly is not a program to load: the next command asks again.
bool TDebugCommands::AssembleActive() {
    const bool assembled = Assembler.Assemble();
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    AssembledBuffer = assembled ? Buffers.IdOf(active) : NoBuffer;
    AssembledFileAge = active.FileAge;
    return assembled;
}

// The board's breakpoint table follows the marks of a new assembly at once: code that moved
// must not keep breakpoints in the middle of its instructions. (A load sends the table itself.)
bool TDebugCommands::Assemble() {
    const bool assembled = AssembleActive();
    if (assembled && Target.BoardIsTarget())
        ResendBreakpoints();
    return assembled;
}

bool TDebugCommands::CheckAssembled(bool doLoad, bool force) {
    bool result = true;
    bool loaded = false;
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    const TBufferId activeId = Buffers.IdOf(active);
    bool changed = activeId != AssembledBuffer || active.FileAge != AssembledFileAge;
    if (changed) {
        AssembledBuffer = activeId;
        AssembledFileAge = active.FileAge;
    }
    changed = changed || active.Modified();
    if (changed) {
        result = false;
        switch (Host.Dialogs.AskYesNoCancel("Confirm", "File Changed, Assemble and Load?")) {
        case TAnswer::Yes:
            result = AssembleActive();
            if (result) {
                LoadTarget();
                loaded = true;
            }
            break;
        case TAnswer::No:
            result = true;
            break;
        case TAnswer::Cancel:
            break;
        }
        Host.View.FocusEditor(); // the question had the keyboard; the source gets it back
    } else if (Target.ReloadNeeded) {
        result = AssembleActive();
    }
    if (!force && !(doLoad && result) && !Target.ReloadNeeded)
        return result;
    if (!force && LoadedBuffer == AssembledBuffer && LoadedFileAge == AssembledFileAge &&
        !Target.ReloadNeeded)
        return result;
    // A failed assembly loads nothing, and a program loaded above is not loaded twice.
    if (result && !loaded)
        LoadTarget();
    return result;
}

void TDebugCommands::LoadTarget() {
    if (!TargetReady())
        return;
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    AssembledBuffer = LoadedBuffer = Buffers.IdOf(active);
    LoadedFileAge = AssembledFileAge;
    const std::string objectFile = TAsmForm::ObjectFileName(active);
    Target.ReloadNeeded = false;
    if (TSimulatorTarget* simulator = Simulator()) {
        const std::string problems = simulator->Load(
            objectFile, HasEntry(Assembler.StartAddress) ? Assembler.StartAddress : NoEntryAddress);
        if (simulator->Fault() == TTargetFault::Load)
            Host.Dialogs.ShowWarning("Error", problems);
        ResendBreakpoints();
        Host.Status.ShowStatus("Loaded \"" + objectFile + "\"");
    } else {
        LoadBoard(objectFile);
    }
    Comm.UpdateAll();
}

// The whole file is read before anything is sent: a missing file raises its error and leaves
// the board alone. The load counts only once the monitor confirms it; the breakpoint table
// follows, for the marks of the program now on the board.
void TDebugCommands::LoadBoard(const std::string& objectFile) {
    const std::vector<std::string> lines = FileLines(objectFile);
    if (BoardLoad)
        BoardLoad->Ended = true;
    auto load = std::make_shared<TBoardLoad>();
    load->ObjectFile = objectFile;
    load->Records = lines.size();
    BoardLoad = load;
    // Without an entry address the program counter is left as it is.
    if (HasEntry(Assembler.StartAddress))
        SetBoardProgramCounter("RM", Assembler.StartAddress);
    std::vector<TMonitorStep> steps;
    steps.push_back({.Command = "LOAD T\r", .Await = TMonitorAwait::Echo, .Gap = RegisterGap});
    steps.push_back(
        {.Records = lines,
         .Nudge = std::string(EndRecord) + "\r",
         .Sent =
             [this, load] {
                 if (load->Cancelled)
                     Comm.Dialogue.ReplaceUnsentRecords({EndRecord});
             },
         .Line = [load](const std::string& line) { load->Reply.push_back(line); },
         .Done = [this, load] { FinishBoardLoad(*load); },
         .Failed = [this, load](const std::string& why) { BoardLoadFailed(*load, why); }});
    Host.Status.ShowStatus("Loading \"" + objectFile + "\"");
    Comm.Dialogue.Enqueue(std::move(steps));
    ResendBreakpoints();
}

void TDebugCommands::FinishBoardLoad(TBoardLoad& load) {
    const std::string problem = load.Cancelled ? "cancelled" : LoadReplyProblem(load.Reply);
    if (problem.empty()) {
        load.Ended = true;
        Host.Status.ShowStatus("Loaded \"" + load.ObjectFile + "\"");
        return;
    }
    BoardLoadFailed(load, problem);
    // What was to follow the load (a step, a run) would run a program that is not there.
    Comm.Dialogue.Abandon("Load failed: " + problem);
}

void TDebugCommands::BoardLoadFailed(TBoardLoad& load, const std::string& why) {
    if (load.Ended)
        return;
    load.Ended = true;
    LoadedBuffer = NoBuffer;
    Host.Status.ShowStatus("Load failed: " + why);
}

TDebugCommands::TLoadProgress TDebugCommands::BoardLoadProgress() const {
    if (!BoardLoad || BoardLoad->Ended)
        return {};
    return {Comm.Dialogue.RecordCount() > 0 ? Comm.Dialogue.RecordsSent() : 0, BoardLoad->Records};
}

void TDebugCommands::CancelBoardLoad() {
    if (!BoardLoad || BoardLoad->Ended)
        return;
    BoardLoad->Cancelled = true;
    if (Comm.Dialogue.RecordCount() > 0)
        Comm.Dialogue.ReplaceUnsentRecords({EndRecord});
}

void TDebugCommands::SetBoardProgramCounter(const std::string& command, int32_t address) {
    Comm.Dialogue.Enqueue(std::vector<TMonitorStep>{
        {.Command = command + "\r", .Await = TMonitorAwait::RegisterField},
        {.Command = IntToHexStr(address, 4) + "\r", .Gap = RegisterGap, .GapAfter = RegisterGap}});
}

void TDebugCommands::Load() {
    if (BoardCanTakeCommands())
        CheckAssembled(true, true);
}

void TDebugCommands::Step() {
    if (!TargetReady() || !BoardCanTakeCommands() || !CheckAssembled(true, false))
        return;
    if (TSimulatorTarget* simulator = Simulator()) {
        Target.NotifyDevicesRunning(true);
        Comm.ExecutionStarts();
        simulator->Step();
        ReportSimulatorError(*simulator);
        MarkExecutionLine(simulator->ProgramCounter());
        Target.NotifyDevicesRunning(false);
    } else {
        Comm.Dialogue.Enqueue({.Command = "T 1\r"});
    }
    Comm.UpdateAll();
}

// On the board a run to an address sets a breakpoint there for the run when a slot of the
// monitor's table is free, and gives the table back afterwards; STOPAT, which traces until the
// program counter is within ten bytes past the address, is the last resort.
void TDebugCommands::RunUntil(int32_t stopAddress) {
    TSimulatorTarget* simulator = Simulator();
    if (!simulator) {
        const TMonitorStep proceed{.Command = "P\r", .Runs = true};
        const std::vector<int32_t> table = BoardBreakpoints();
        if (stopAddress < 0 || std::ranges::find(table, stopAddress) != table.end()) {
            Comm.Dialogue.Enqueue(proceed);
        } else if (table.size() < BoardBreakpointSlots) {
            std::vector<int32_t> withStop = table;
            withStop.push_back(stopAddress);
            SendBoardBreakpoints(withStop, "");
            Comm.Dialogue.Enqueue(proceed);
            SendBoardBreakpoints(table, "");
        } else {
            Comm.Dialogue.Enqueue(
                {.Command = "StopAt " + IntToHexStr(stopAddress, 4) + "\r", .Runs = true});
            Host.Status.ShowStatus("All four breakpoints are in use: Run to Caret traces with "
                                   "STOPAT, which may stop a few bytes past the line");
        }
        Comm.UpdateAll();
        return;
    }
    Target.ShowAllHardware();
    Target.NotifyDevicesRunning(true);
    Comm.ExecutionStarts();
    bool resetAsked = false;
    {
        const TValueScope<bool> running(Comm.RunWindowShown, true);
        resetAsked = Host.View.RunSimulation(*simulator, stopAddress, [this] {
            if (UpdateWatchListWhileRunning)
                Comm.UpdateAll();
        });
    }
    simulator->RunEnded();
    Host.View.FocusEditor();
    MarkExecutionLine(simulator->ProgramCounter());
    Comm.UpdateAll();
    Target.NotifyDevicesRunning(false);
    ReportSimulatorError(*simulator);
    if (resetAsked)
        Reset();
}

void TDebugCommands::Run() {
    if (!TargetReady() || !BoardCanTakeCommands() || !CheckAssembled(true, false))
        return;
    RunUntil(-1);
}

void TDebugCommands::RunToCaret() {
    if (!TargetReady() || !BoardCanTakeCommands())
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address >= 0)
        RunUntil(address);
}

void TDebugCommands::SetExecutionPoint() {
    if (!TargetReady() || !BoardCanTakeCommands())
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address < 0)
        return;
    if (TSimulatorTarget* simulator = Simulator()) {
        simulator->SetProgramCounter(static_cast<uint16_t>(address));
        MarkExecutionLine(address);
    } else {
        SetBoardProgramCounter("R", address);
    }
    Comm.UpdateAll();
}

void TDebugCommands::Reset() {
    if (!TargetReady() || !BoardCanTakeCommands())
        return;
    if (TSimulatorTarget* simulator = Simulator()) {
        simulator->Reset();
        CheckAssembled(true, true);
    } else if (HasEntry(Assembler.StartAddress)) {
        SetBoardProgramCounter("R", Assembler.StartAddress);
    }
    Comm.UpdateAll();
}

void TDebugCommands::ToggleBreakpoint() {
    const int line = Buffers.EditorControl().CaretLine();
    for (THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Line() == line)
            mark->SetBreakpoint(!mark->Breakpoint());
    ResendBreakpoints();
}

void TDebugCommands::ClearBreakpoints() {
    for (THC11SymbolBookmark* mark : CodeMarks())
        mark->SetBreakpoint(false);
    ResendBreakpoints();
}

// The simulator takes every breakpoint; the monitor holds four, and the others show as not
// placed whether or not the board is connected yet: the user sees at once which ones it will
// never stop at. Without a connection nothing is sent. A table sent again before the board took
// the last one replaces it.
void TDebugCommands::ResendBreakpoints() {
    if (TSimulatorTarget* simulator = Simulator()) {
        std::vector<uint16_t> addresses;
        for (THC11SymbolBookmark* mark : CodeMarks())
            if (mark->Breakpoint()) {
                addresses.push_back(static_cast<uint16_t>(mark->Address));
                mark->SetUnplaced(false);
            }
        simulator->SetBreakpoints(addresses);
        return;
    }
    size_t placed = 0;
    for (THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Breakpoint())
            mark->SetUnplaced(++placed > BoardBreakpointSlots);
    if (Comm.Connected())
        SendBoardBreakpoints(BoardBreakpoints(), "breakpoints");
}

std::vector<int32_t> TDebugCommands::BoardBreakpoints() {
    std::vector<int32_t> table;
    for (const THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Breakpoint() && table.size() < BoardBreakpointSlots)
            table.push_back(mark->Address);
    return table;
}

void TDebugCommands::SendBoardBreakpoints(const std::vector<int32_t>& addresses,
                                          const std::string& kind) {
    std::vector<TMonitorStep> steps;
    steps.push_back({.Command = "BR -\r", .GapAfter = BreakpointGap, .Kind = kind});
    if (!addresses.empty()) {
        std::string command = "BR";
        for (const int32_t address : addresses)
            command += " " + IntToHexStr(address, 4);
        steps.push_back({.Command = command + "\r", .GapAfter = BreakpointGap, .Kind = kind});
    }
    Comm.Dialogue.Enqueue(std::move(steps));
}

void TDebugCommands::SendFile() {
    if (!Comm.Connected())
        return Host.Status.ShowStatus(NoBoardConnection);
    const std::optional<std::string> name = Host.Dialogs.AskSendFileName();
    if (!name)
        return;
    const std::vector<std::string> lines = FileLines(*name);
    AssembledBuffer = NoBuffer;
    Host.Status.ShowStatus("Sending \"" + *name + "\"");
    Comm.SendLines(lines);
    Host.Status.ShowStatus("Sent \"" + *name + "\"");
}

int32_t TDebugCommands::AddressOfCaretLine() const {
    const int line = Buffers.EditorControl().CaretLine();
    int32_t address = -1;
    for (const THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Line() == line)
            address = mark->Address;
    return address;
}

void TDebugCommands::MarkExecutionLine(int32_t address) {
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    if (AssembledBuffer == NoBuffer || Buffers.IdOf(active) != AssembledBuffer)
        return;
    TTextEditor& editor = Buffers.EditorControl();
    for (THC11SymbolBookmark* mark : CodeMarks()) {
        mark->SetExecutionPoint(mark->Address == address);
        if (mark->ExecutionPoint())
            editor.MoveCaret(mark->Line(), 0);
    }
}

void TDebugCommands::ReportSimulatorError(const TTarget& simulator) {
    switch (simulator.Fault()) {
    case TTargetFault::None:
        return;
    case TTargetFault::IllegalOpcode:
        Host.Dialogs.ShowWarning("Invalid Opcode", "Simulator hit unrecognized instruction");
        return;
    case TTargetFault::AddressRange:
        Host.Dialogs.ShowWarning("Error", "Simulator error: memory address out of range");
        return;
    case TTargetFault::TooManyDevices:
        Host.Dialogs.ShowWarning("Error", "Simulator error: too many hardware devices present");
        return;
    default:
        Host.Dialogs.ShowWarning("Error", "Simulator error: unknown error");
    }
}

void TDebugCommands::BindCommands(TCommandRouter& router) {
    // Through the debugger, so that the program it assembles counts as the one to load.
    router.Bind("Run.Assemble", [this] {
        if (!Assemble())
            Host.View.ShowPane("Messages", false);
    });
    router.Bind("Run.Load", [this] { Load(); });
    router.Bind("Run.Run", [this] { Run(); });
    router.Bind("Run.Reset", [this] { Reset(); });
    router.Bind("Run.Step", [this] { Step(); });
    router.Bind("Run.RunToCaret", [this] { RunToCaret(); });
    router.Bind("Run.SetExecutionPoint", [this] { SetExecutionPoint(); });
    router.Bind("Run.ToggleBreakpoint", [this] { ToggleBreakpoint(); });
    router.Bind("Run.ClearBreakpoints", [this] { ClearBreakpoints(); });
    router.BindToggle("Run.UpdateWatchList", UpdateWatchListWhileRunning);
    router.Bind("Run.LoadFile", [this] { SendFile(); });
    router.Bind("Debug.Modify",
                {.Run =
                     [this] {
                         std::vector<const TAsmLabel*> labels;
                         for (const TAsmLabel* label : Assembler.Assembler.Labels())
                             if (label->IsData)
                                 labels.push_back(label);
                         // The dialog writes through the simulator itself.
                         if (Host.Dialogs.ShowModify(*Target.ActiveSimulator(), labels))
                             Comm.UpdateAll();
                         return true;
                     },
                 .Enabled = [this] { return Simulator() != nullptr; }});
}

} // namespace corvid
