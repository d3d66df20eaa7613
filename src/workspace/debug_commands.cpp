#include "workspace/debug_commands.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "target/simulator_host.h"
#include "workspace/asm_form.h"

namespace corvid {

namespace {

// The entry address a simulator takes for "none".
constexpr uint32_t NoEntryAddress = 0xFFFFFFFF;

} // namespace

TDebugCommands::TDebugCommands(TBufferList& buffers, TAsmForm& assembler, TSimulatorHost& target,
                               const TWorkspaceHost& host)
    : Buffers(buffers), Assembler(assembler), Target(target), Host(host),
      BufferClosing(buffers.Closing.Subscribe([this](TBufferId closing) {
          if (closing == AssembledBuffer)
              AssembledBuffer = NoBuffer;
          if (closing == LoadedBuffer)
              LoadedBuffer = NoBuffer;
      })) {}

IHC11Simulator* TDebugCommands::Simulator() {
    if (Target.BoardIsTarget() || !Target.ActiveSimulator()) {
        Host.Status.ShowStatus("No Board Connection: Choose A Simulator Under Run > HC11 > Target");
        return nullptr;
    }
    return Target.ActiveSimulator();
}

std::vector<THC11SymbolBookmark*> TDebugCommands::CodeMarks() const {
    std::vector<THC11SymbolBookmark*> marks;
    for (TTextEditorBookmark* bookmark : Buffers.CurrentBuffer().Bookmarks)
        if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark))
            marks.push_back(mark);
    return marks;
}

bool TDebugCommands::AssembleActive() {
    const bool assembled = Assembler.Assemble();
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    AssembledBuffer = Buffers.IdOf(active);
    AssembledFileAge = active.FileAge;
    return assembled;
}

bool TDebugCommands::CheckAssembled(bool doLoad, bool force) {
    bool result = true;
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    const TBufferId activeId = Buffers.IdOf(active);
    bool changed = activeId != AssembledBuffer || active.FileAge != AssembledFileAge;
    if (changed) {
        AssembledBuffer = activeId;
        AssembledFileAge = active.FileAge;
    }
    changed = changed || active.Modified;
    if (changed) {
        result = false;
        switch (Host.Dialogs.AskYesNoCancel("Confirm", "File Changed, Assemble and Load?")) {
        case TAnswer::Yes:
            result = AssembleActive();
            if (result)
                LoadTarget();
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
    Target.ReloadNeeded = false;
    LoadTarget();
    return result;
}

void TDebugCommands::LoadTarget() {
    IHC11Simulator* simulator = Simulator();
    if (!simulator)
        return;
    const TTextEditorFile& active = Buffers.CurrentBuffer();
    AssembledBuffer = LoadedBuffer = Buffers.IdOf(active);
    LoadedFileAge = AssembledFileAge;
    const std::string objectFile = TAsmForm::ObjectFileName(active);
    const IHC11SimulatorMethods& methods = *simulator->Methods;
    methods.SetEntryAddress(simulator, Assembler.StartAddress >= 0
                                           ? static_cast<uint32_t>(Assembler.StartAddress)
                                           : NoEntryAddress);
    methods.Reset(simulator);
    Target.ResetDevices();
    methods.LoadS19(simulator, objectFile.c_str());
    if (methods.GetErrorStatus(simulator) == CORVID_SIM_ERROR_LOAD)
        Host.Dialogs.ShowWarning("Error", methods.GetErrorText(simulator));
    ResendBreakpoints();
    Host.Status.ShowStatus("Loaded \"" + objectFile + "\"");
}

void TDebugCommands::Load() {
    CheckAssembled(true, true);
}

void TDebugCommands::Step() {
    IHC11Simulator* simulator = Simulator();
    if (!simulator || !CheckAssembled(true, false))
        return;
    Target.NotifyDevicesRunning(true);
    simulator->Methods->Step(simulator);
    ReportSimulatorError(*simulator);
    MarkExecutionLine(static_cast<int32_t>(simulator->Methods->GetPC(simulator)));
    Target.NotifyDevicesRunning(false);
}

void TDebugCommands::RunUntil(int32_t stopAddress) {
    IHC11Simulator* simulator = Simulator();
    if (!simulator)
        return;
    Target.ShowAllHardware();
    Target.NotifyDevicesRunning(true);
    const bool resetAsked = Host.View.RunSimulation(*simulator, stopAddress);
    Host.View.FocusEditor();
    MarkExecutionLine(static_cast<int32_t>(simulator->Methods->GetPC(simulator)));
    Target.NotifyDevicesRunning(false);
    ReportSimulatorError(*simulator);
    if (resetAsked)
        Reset();
}

void TDebugCommands::Run() {
    if (!Simulator() || !CheckAssembled(true, false))
        return;
    RunUntil(-1);
}

void TDebugCommands::RunToCaret() {
    if (!Simulator())
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address >= 0)
        RunUntil(address);
}

void TDebugCommands::SetExecutionPoint() {
    IHC11Simulator* simulator = Simulator();
    if (!simulator)
        return;
    CheckAssembled(true, false);
    const int32_t address = AddressOfCaretLine();
    if (address < 0)
        return;
    simulator->Methods->SetPC(simulator, static_cast<uint32_t>(address));
    MarkExecutionLine(address);
}

void TDebugCommands::Reset() {
    IHC11Simulator* simulator = Simulator();
    if (!simulator)
        return;
    simulator->Methods->Reset(simulator);
    Target.ResetDevices();
    CheckAssembled(true, true);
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

// The simulator takes every breakpoint; without one chosen the marks only wait.
void TDebugCommands::ResendBreakpoints() {
    IHC11Simulator* simulator = Target.BoardIsTarget() ? nullptr : Target.ActiveSimulator();
    if (!simulator)
        return;
    simulator->Methods->ClearBreakpoints(simulator);
    for (THC11SymbolBookmark* mark : CodeMarks())
        if (mark->Breakpoint()) {
            simulator->Methods->SetBreakpoint(simulator, static_cast<uint32_t>(mark->Address));
            mark->SetUnplaced(false);
        }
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
