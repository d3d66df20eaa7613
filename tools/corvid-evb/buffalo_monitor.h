#pragma once

#include "virtual_board.h"

#include "simulator/hc11_machine.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// The BUFFALO 3.4 monitor's terminal dialogue, answered on behalf of a simulated 68HC11: the
// sign-on, the command line with its echo and CR LF NUL line ends, R/RM, MD, MM, T, P, G,
// STOPAT, BR, LOAD T, OFFSET and HELP. Memory and registers are the machine's; programs run
// on it, and a breakpoint or the program's own SWI returns to the monitor as on the board.
//
// It is as strict as the board wherever a program on the other end of the line could come to
// depend on the difference:
// - The monitor reads the SCI by polling, and the SCI holds one received byte. While the
//   monitor is busy (its output has not yet left the line, or it waits after a download), the
//   first byte that arrives stays in that register and is read when the monitor next reads the
//   terminal; later ones overrun and are lost. While a message goes out (the monitor's OUTSTRG,
//   which reads the SCI after every character) what arrives is read and thrown away.
//   "Left the line" is told by OutputDrained: the terminal loop calls it once everything that
//   TakeOutput handed out has been sent at the line's speed, and a test calls it at will.
//   An echo is not output the monitor waits on: the transmitter takes it at once.
// - MD and T go out a line at a time; between lines (between instruction and registers for T)
//   the monitor looks at the byte kept in the SCI, and Ctrl-X, DEL or Ctrl-A abandon the command.
// - Breakpoints are SWI opcodes written into memory while G or P run, the original bytes put
//   back when the monitor is entered again; T and STOPAT do not use them.
// - After the S9 record of LOAD T the monitor waits a second (of E clock, given by Advance),
//   throws away the byte that arrived meanwhile, and only then reports and prompts.
// - The board has no switches: while a program runs (or has stopped the chip), Ctrl-A from the
//   terminal presses ABORT, and the monitor shows the registers where the program stopped and
//   prompts. Every other key goes to the program's SCI.
//
//   HC11Machine machine(BuffaloMonitor::BoardConfig());
//   BuffaloMonitor monitor(machine);   // the sign-on is waiting in TakeOutput()
//   std::string reply = monitor.TakeOutput();
//   monitor.OutputDrained();           // the sign-on has left; the monitor reads the terminal
//   monitor.Receive("\r");
class BuffaloMonitor : public VirtualBoard, private MachineObserver {
public:
    static constexpr std::string_view SignOn =
        "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation";
    // The monitor's "new line": CR, the LF its output adds after every CR, and a NUL pad.
    static constexpr std::string_view NewLine{"\r\n\0", 3};
    // Where the monitor's SWI handler sits in its ROM; a G or P returns there.
    static constexpr uint16_t SwiEntry = 0xFA7A;
    // The wait after a download's S9 record: 100 times a 10 ms loop of 3334 six-cycle passes.
    static constexpr uint64_t LoadEndCycles = 100 * 3334 * 6;

    // An evaluation board: the defaults, with OC5 wired to XIRQ.
    static MachineConfig BoardConfig();

    // Sets the machine up as the monitor does at reset (SCI at 9600 baud, the interrupt jump
    // table, the user's stack and CCR) and signs on. The machine outlives the monitor.
    explicit BuffaloMonitor(HC11Machine& machine);
    ~BuffaloMonitor() override;

    void Receive(std::string_view bytes) override;
    bool NeedsClock() const override;
    void Advance(uint64_t cycles) override;
    // The echo of what arrived, then at most one piece of output that the monitor waits on
    // (nothing more until OutputDrained).
    std::string TakeOutput() override;
    void OutputDrained() override;

private:
    enum class Mode : uint8_t {
        AwaitingFirstReturn, // after the sign-on, until a CR
        CommandLine,
        RegisterEntry, // the R/RM dialogue
        MemoryEntry,   // the MM dialogue
        Printing,      // MD or T, a line at a time
        Loading,       // LOAD T: S-records until S9
        LoadEnding,    // the wait after the S9 record
        HostLoad,      // LOAD with a host command, and no host port to run it on
        Running,       // G or P: the user program runs until it executes an SWI
        StopAt,        // tracing silently until the program counter reaches an address
        Halted,        // the program stopped the CPU; only ABORT brings the monitor back
    };
    // What becomes of a byte that arrives while a piece of output is on the line.
    enum class Arrival : uint8_t {
        Unheeded, // an echo or the program's output: the monitor reads the terminal meanwhile
        Kept,     // the first byte stays in the SCI, later ones are lost
        Dropped,  // the monitor reads it and throws it away
    };
    struct Piece {
        std::string Text;
        Arrival Keys;
    };
    // LOAD T reads S1 records byte by byte; the first error stops the writing.
    struct LoadState {
        enum class Phase : uint8_t { SeekS, RecordType, Bytes } Step = Phase::SeekS;
        bool EndRecord = false;     // S9
        int HighNibble = -1;        // the first digit of a byte, while the second is awaited
        std::vector<uint8_t> Bytes; // count, address, data, checksum
        enum class Failure : uint8_t { None, ReadBack, Checksum } Error = Failure::None;
        uint16_t FailedAddress = 0;
    };

    void SetUpChip();
    bool Busy() const;
    bool OutputWaiting() const;
    Arrival CurrentArrival() const;
    void Overhear(uint8_t byte);
    void Continue();
    void Then(std::function<void()> step);
    bool AbortRequested();

    void ProgramByte(uint8_t byte);
    void ReceiveByte(uint8_t byte);
    void CommandLineByte(uint8_t byte);
    void RegisterEntryByte(uint8_t byte);
    void MemoryEntryByte(uint8_t byte);
    void LoadingByte(uint8_t byte);
    void StopAtByte(uint8_t byte);

    void Execute(const std::string& line);
    void Register(std::string_view arguments);
    void Dump(std::string_view arguments);
    void DumpLine();
    void Memory(std::string_view arguments);
    void Break(std::string_view arguments);
    void Trace(std::string_view arguments);
    void TraceStep(bool first);
    void StopAtCommand(std::string_view arguments);
    void Proceed(std::string_view arguments);
    void Go(std::string_view arguments);
    void Load(std::string_view arguments);
    void Offset(std::string_view arguments);
    void Help();

    void Emit(std::string_view text, Arrival keys);
    void Print(std::string_view text) { Emit(text, Arrival::Kept); }
    void Prompt();
    void Message(std::string_view text);
    void Refuse(std::string_view message); // the message, then the prompt
    void Echo(uint8_t byte);
    std::string_view LineStart() const;
    std::string RegisterLine() const;
    void OpenRegister();
    void OpenMemory(bool onNewLine);
    bool WriteByte(uint16_t address, uint8_t value);
    void PrintBreakpoints();
    RunResult StepOnce();
    bool InsideStopAtWindow() const;
    void FinishStopAt();
    void StartRunning();
    void RunProgram(uint64_t cycles);
    void LeaveProgram();
    void Abort();
    void ReturnToMonitor();
    void StoreRecord();
    void FinishLoad();

    void SerialTransmitted(uint8_t value) override;
    void WatchedWrite(uint16_t, uint8_t) override {}
    int WatchedRead(uint16_t, uint8_t) override { return -1; }

    HC11Machine& Machine;
    std::deque<Piece> Queue;                // output not yet handed out, in order
    std::optional<Arrival> OnLine;          // handed out, and not yet drained
    std::function<void()> AfterDrain;       // the command's next step once its output has left
    std::optional<uint8_t> ReceiveRegister; // the byte the SCI holds while the monitor is busy
    uint64_t WaitCycles = 0;                // left of the wait after a download
    bool AutoLineFeed = true;               // off during a download: a CR goes out alone

    Mode State = Mode::AwaitingFirstReturn;
    std::string Line;
    std::string LastLine = "?"; // an empty line repeats it; the first one asks for help
    uint16_t MemoryPointer = 0;
    uint16_t LoadOffset = 0;
    std::array<uint16_t, 4> Breakpoints{}; // $0000 marks a free entry
    std::array<uint8_t, 4> PatchedBytes{}; // what the SWI of each breakpoint replaced
    uint16_t SavedSwiVector = 0;
    bool BreakpointsInserted = false; // SWIs in memory, and the monitor behind the SWI vector

    int RegisterIndex = 0; // into P, Y, X, A, B, C, S
    uint16_t Entry = 0;    // hex digits typed in a dialogue, the last four kept
    int EntryDigits = 0;
    uint16_t MemoryAddress = 0;
    uint32_t DumpAddress = 0, DumpLast = 0;
    int TraceLeft = 0;
    uint16_t StopAtAddress = 0;
    LoadState Download;
};

} // namespace corvid
