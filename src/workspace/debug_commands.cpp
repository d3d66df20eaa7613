#include "workspace/debug_commands.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/file_stream.h"
#include "foundation/number_text.h"
#include "foundation/value_scope.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "workspace/asm_form.h"

namespace corvid {

namespace {

// The entry address a simulator takes for "none".
constexpr uint32_t NoEntryAddress = 0xFFFFFFFF;
// The monitor's breakpoint table holds four.
constexpr int BoardBreakpoints = 4;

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

constexpr const char* NoBoardConnection =
    "No Board Connection: Connect Under Run > HC11 > Buffalo, Or Choose A Simulator Under Run > "
    "HC11 > Target";

} // namespace

TDebugCommands::TDebugCommands(TBufferList& buffers, TAsmForm& assembler, TSimulatorHost& target,
                               TCommForm& comm, const TWorkspaceHost& host)
    : Buffers(buffers), Assembler(assembler), Target(target), Comm(comm), Host(host),
      BufferClosing(buffers.Closing.Subscribe([this](TBufferId closing) {
          if (closing == AssembledBuffer)
              AssembledBuffer = NoBuffer;
          if (closing == LoadedBuffer)
              LoadedBuffer = NoBuffer;
      })),
      ExecutionShown(comm.ExecutionAt.Subscribe([this](int32_t p) { MarkExecutionLine(p); })),
      SignedOn(comm.SignedOn.Subscribe([this] { ResendBreakpoints(); })) {}

bool TDebugCommands::TargetReady() {
    if (Target.BoardIsTarget() ? Comm.Connected() : Target.ActiveSimulator() != nullptr)
        return true;
    Host.Status.ShowStatus(NoBoardConnection);
    return false;
}

IHC11Simulator* TDebugCommands::Simulator() const {
    return Target.BoardIsTarget() ? nullptr : Target.ActiveSimulator();
}

std::optional<uint32_t> TDebugCommands::LoadedMemory(TBufferId program, int32_t address,
                                                     int size) const {
    IHC11Simulator* simulator = Simulator();
    if (!simulator || program == NoBuffer || program != LoadedBuffer || address < 0 ||
        address + size > 0x10000)
        return std::nullopt;
    const auto at = static_cast<uint32_t>(address);
    return size == 2 ? simulator->Methods->ReadWord(simulator, at)
                     : simulator->Methods->ReadByte(simulator, at);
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
    if (IHC11Simulator* simulator = Simulator()) {
        const IHC11SimulatorMethods& methods = *simulator->Methods;
        methods.SetEntryAddress(simulator, HasEntry(Assembler.StartAddress)
                                               ? static_cast<uint32_t>(Assembler.StartAddress)
                                               : NoEntryAddress);
        methods.Reset(simulator);
        Target.ResetDevices();
        methods.LoadS19(simulator, objectFile.c_str());
        if (methods.GetErrorStatus(simulator) == CORVID_SIM_ERROR_LOAD)
            Host.Dialogs.ShowWarning("Error", methods.GetErrorText(simulator));
        ResendBreakpoints();
    } else {
        LoadBoard(objectFile);
    }
    Host.Status.ShowStatus("Loaded \"" + objectFile + "\"");
    Comm.UpdateAll();
}

// The whole file is read before anything is sent: a missing file raises its error and leaves
// the board alone.
void TDebugCommands::LoadBoard(const std::string& objectFile) {
    const std::vector<std::string> lines = FileLines(objectFile);
    // Without an entry address the program counter is left as it is.
    if (HasEntry(Assembler.StartAddress)) {
        Comm.SendText("RM\r");
        Comm.Pause(100);
        Comm.SendText(IntToHexStr(Assembler.StartAddress, 4) + "\r");
        Comm.Pause(100);
    }
    Comm.SendText("LOAD T\r");
    Comm.SendLines(lines);
    Comm.Pause(100);
    Comm.EchoSkipCount = 2;
}

void TDebugCommands::SetBoardProgramCounter(int32_t address) {
    Comm.SendText("R\r");
    Comm.Pause(100);
    Comm.SendText(IntToHexStr(address, 4) + "\r");
    Comm.Pause(100);
    Comm.EchoSkipCount = 2;
}

void TDebugCommands::Load() {
    CheckAssembled(true, true);
}

void TDebugCommands::Step() {
    if (!TargetReady() || !CheckAssembled(true, false))
        return;
    if (IHC11Simulator* simulator = Simulator()) {
        Target.NotifyDevicesRunning(true);
        Comm.ExecutionStarts();
        simulator->Methods->Step(simulator);
        ReportSimulatorError(*simulator);
        MarkExecutionLine(static_cast<int32_t>(simulator->Methods->GetPC(simulator)));
        Target.NotifyDevicesRunning(false);
    } else {
        Comm.ReceivedLine.clear();
        Comm.SendText("T 1\r");
    }
    Comm.UpdateAll();
}

void TDebugCommands::RunUntil(int32_t stopAddress) {
    IHC11Simulator* simulator = Simulator();
    if (!simulator) {
        if (stopAddress < 0) {
            Comm.ReceivedLine.clear();
            Comm.SendText("P\r");
        } else {
            Comm.SendText("StopAt " + IntToHexStr(stopAddress, 4) + "\r");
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
    Host.View.FocusEditor();
    MarkExecutionLine(static_cast<int32_t>(simulator->Methods->GetPC(simulator)));
    Comm.UpdateAll();
    Target.NotifyDevicesRunning(false);
    ReportSimulatorError(*simulator);
    if (resetAsked)
        Reset();
}

void TDebugCommands::Run() {
    if (!TargetReady() || !CheckAssembled(true, false))
        return;
    RunUntil(-1);
}

void TDebugCommands::RunToCaret() {
    if (!TargetReady())
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address >= 0)
        RunUntil(address);
}

void TDebugCommands::SetExecutionPoint() {
    if (!TargetReady())
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address < 0)
        return;
    if (IHC11Simulator* simulator = Simulator()) {
        simulator->Methods->SetPC(simulator, static_cast<uint32_t>(address));
        MarkExecutionLine(address);
    } else {
        SetBoardProgramCounter(address);
    }
    Comm.UpdateAll();
}

void TDebugCommands::Reset() {
    if (!TargetReady())
        return;
    if (IHC11Simulator* simulator = Simulator()) {
        simulator->Methods->Reset(simulator);
        Target.ResetDevices();
        CheckAssembled(true, true);
    } else if (HasEntry(Assembler.StartAddress)) {
        SetBoardProgramCounter(Assembler.StartAddress);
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
// never stop at. Without a connection nothing is sent.
void TDebugCommands::ResendBreakpoints() {
    if (IHC11Simulator* simulator = Simulator()) {
        simulator->Methods->ClearBreakpoints(simulator);
        for (THC11SymbolBookmark* mark : CodeMarks())
            if (mark->Breakpoint()) {
                simulator->Methods->SetBreakpoint(simulator, static_cast<uint32_t>(mark->Address));
                mark->SetUnplaced(false);
            }
        return;
    }
    std::string command = "BR";
    int placed = 0;
    for (THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Breakpoint()) {
            mark->SetUnplaced(++placed > BoardBreakpoints);
            if (placed <= BoardBreakpoints)
                command += " " + IntToHexStr(mark->Address, 4);
        }
    if (!Comm.Connected())
        return;
    Comm.SendText("BR -\r");
    if (placed > 0) {
        Comm.Pause(250);
        Comm.SendText(command + "\r");
    }
    Comm.Pause(250);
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

void TDebugCommands::ReportSimulatorError(IHC11Simulator& simulator) {
    switch (simulator.Methods->GetErrorStatus(&simulator)) {
    case CORVID_SIM_ERROR_NONE:
        return;
    case CORVID_SIM_ERROR_ILLEGAL_OPCODE:
        Host.Dialogs.ShowWarning("Invalid Opcode", "Simulator hit unrecognized instruction");
        return;
    case CORVID_SIM_ERROR_ADDRESS_RANGE:
        Host.Dialogs.ShowWarning("Error", "Simulator error: memory address out of range");
        return;
    case CORVID_SIM_ERROR_TOO_MANY_DEVICES:
        Host.Dialogs.ShowWarning("Error", "Simulator error: too many hardware devices present");
        return;
    default:
        Host.Dialogs.ShowWarning("Error", "Simulator error: unknown error");
    }
}

} // namespace corvid
