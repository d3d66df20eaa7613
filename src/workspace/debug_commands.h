#pragma once

#include "workspace/buffer_list.h"
#include "workspace/workspace_host.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TCommandRouter;
class TAsmForm;
class TCommForm;
class TSimulatorHost;
class TSimulatorTarget;
class TTarget;
class THC11SymbolBookmark;

// The debugging commands of the Run menu: load, step, run, run to the caret, set the
// execution point, reset and the breakpoints. Source lines and code addresses meet in the code
// marks of the buffer (made by the assembly); the program that was assembled and the one that
// was loaded are remembered by buffer id and file age, so an edit or a save since asks
// "File Changed, Assemble and Load?" first.
//
// On the evaluation board the commands queue the monitor's commands in the board session's
// dialogue, which sends each when the monitor can take it; a load is confirmed by the
// monitor's reply before it counts, and while the board runs a program the commands that need
// the monitor say so instead of typing into the program. In the simulator they call the
// simulator target. Either way the watches fetch again afterwards.
class TDebugCommands {
public:
    TDebugCommands(TBufferList& buffers, TAsmForm& assembler, TSimulatorHost& target,
                   TSimulatorTarget& simulation, TCommForm& comm, const TWorkspaceHost& host);
    ~TDebugCommands();
    TDebugCommands(const TDebugCommands&) = delete;
    TDebugCommands& operator=(const TDebugCommands&) = delete;

    // The watches fetch at every refresh of the run window (off: only when the run ends).
    bool UpdateWatchListWhileRunning = false;

    // True when the command that asked may go on; doLoad loads a new assembly, force always.
    bool CheckAssembled(bool doLoad, bool force);
    bool AssembleActive();
    // "&Assemble" (F7): AssembleActive, and on the board the breakpoint table follows.
    bool Assemble();
    void LoadTarget();

    // The commands of the Run menu.
    void Load();
    void Step();
    void Run();
    void RunToCaret();
    void SetExecutionPoint();
    void Reset();
    void ToggleBreakpoint();
    void ClearBreakpoints();

    // The byte (size 1) or word (size 2) at an address of the simulator's memory while the
    // program of that buffer is loaded there; none otherwise, and none on the board, whose
    // memory only a monitor command reads.
    std::optional<uint32_t> LoadedMemory(TBufferId program, int32_t address, int size) const;

    // The address of the code of the caret's line; -1 when it has none.
    int32_t AddressOfCaretLine() const;
    // The code mark of that address becomes the execution point, with the caret on its line.
    void MarkExecutionLine(int32_t address);
    // The breakpoints of the code marks go to the target again.
    void ResendBreakpoints();
    // "Load File...": a file chosen in the "Send File" dialog goes to the board line by line;
    // the program there is then no longer the one assembled.
    void SendFile();

    // A load to the board under way: its records sent and their count ({0, 0} when none).
    struct TLoadProgress {
        size_t Sent = 0;
        size_t Total = 0;
    };
    TLoadProgress BoardLoadProgress() const;
    // The records of a board load not yet sent are left out and the monitor's download ended:
    // the program does not count as loaded.
    void CancelBoardLoad();
    // The status line's words while the board runs the program.
    static constexpr const char* BoardRunningMessage =
        "The board is running the program: Ctrl+A in the Comm pane (Break Disassemble) or the "
        "board's reset switch stops it";

    // The Run menu's assembly, load, stepping and breakpoint commands, and
    // the "Debug" pane's Modify.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TAsmForm& Assembler;
    TSimulatorHost& Target;
    TSimulatorTarget& Simulation;
    TCommForm& Comm;
    TWorkspaceHost Host;
    TBufferId AssembledBuffer = NoBuffer;
    int64_t AssembledFileAge = 0;
    TBufferId LoadedBuffer = NoBuffer;
    int64_t LoadedFileAge = 0;
    TSubscription BufferClosing;
    TSubscription ExecutionShown;
    TSubscription SignedOn;
    TSubscription BoardGaveUp;
    TSubscription BoardRunning;
    // The board load whose reply is awaited.
    struct TBoardLoad {
        std::string ObjectFile;
        size_t Records = 0;
        std::vector<std::string> Reply;
        bool Cancelled = false;
        bool Ended = false;
    };
    std::shared_ptr<TBoardLoad> BoardLoad;

    // Whether a command can reach its target: the active simulator, or a connected board
    // (otherwise the status line says why not).
    bool TargetReady();
    // The simulator when it is the target; none on the board.
    TSimulatorTarget* Simulator() const;
    std::vector<THC11SymbolBookmark*> CodeMarks() const;
    void LoadBoard(const std::string& objectFile);
    void FinishBoardLoad(TBoardLoad& load);
    void BoardLoadFailed(TBoardLoad& load, const std::string& why);
    // The command that sets the registers ("R" or "RM"), then the address as the new program
    // counter once the monitor's register dialogue asks for it.
    void SetBoardProgramCounter(const std::string& command, int32_t address);
    // False, with the reason on the status line, while the board runs the program.
    bool BoardCanTakeCommands();
    // The first four breakpoints of the code marks, the table the board holds.
    std::vector<int32_t> BoardBreakpoints();
    // "BR -", then the table; steps of a non-empty kind replace those of it still waiting.
    void SendBoardBreakpoints(const std::vector<int32_t>& addresses, const std::string& kind);
    void RunUntil(int32_t stopAddress);
    // The simulator's error after a step or a run, in a warning box.
    void ReportSimulatorError(const TTarget& simulator);
};

} // namespace corvid
