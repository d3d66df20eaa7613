#pragma once

#include "virtual_board.h"

#include "simulator/hc11_machine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// The BUFFALO 3.4 monitor's terminal dialogue, answered on behalf of a simulated 68HC11: the
// sign-on, the command line with its echo and CR LF NUL line ends, R/RM, MD, MM, T, P, G,
// STOPAT, BR, LOAD T, OFFSET and HELP. Memory and registers are the machine's; programs run
// on it, and a breakpoint or the program's own SWI returns to the monitor as on the board.
//
//   HC11Machine machine(BuffaloMonitor::BoardConfig());
//   BuffaloMonitor monitor(machine);   // the sign-on is waiting in TakeOutput()
//   monitor.Receive("\rR\r\r");
//   std::string reply = monitor.TakeOutput();
class BuffaloMonitor : public VirtualBoard, private MachineObserver {
public:
    static constexpr std::string_view SignOn =
        "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation";
    // The monitor's "new line": CR, the LF its output adds after every CR, and a NUL pad.
    static constexpr std::string_view NewLine{"\r\n\0", 3};
    // Where the monitor's SWI handler sits in its ROM; a G or P returns there.
    static constexpr uint16_t SwiEntry = 0xFA7A;

    // An evaluation board: the defaults, with OC5 wired to XIRQ.
    static MachineConfig BoardConfig();

    // Sets the machine up as the monitor does at reset (SCI at 9600 baud, the interrupt jump
    // table, the user's stack and CCR) and signs on. The machine outlives the monitor.
    explicit BuffaloMonitor(HC11Machine& machine);
    ~BuffaloMonitor() override;

    void Receive(std::string_view bytes) override;
    bool NeedsClock() const override { return State == Mode::Running || State == Mode::StopAt; }
    void Advance(uint64_t cycles) override;
    std::string TakeOutput() override;

private:
    enum class Mode : uint8_t {
        AwaitingFirstReturn, // after the sign-on, until a CR
        CommandLine,
        RegisterEntry, // the R/RM dialogue
        MemoryEntry,   // the MM dialogue
        Loading,       // LOAD T: S-records until S9
        Running,       // G or P: the user program runs until a breakpoint or SWI
        StopAt,        // tracing silently until the program counter reaches an address
        Halted,        // the CPU executed STOP; only a reset would wake the board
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

    void ReceiveByte(uint8_t byte);
    void CommandLineByte(uint8_t byte);
    void RegisterEntryByte(uint8_t byte);
    void MemoryEntryByte(uint8_t byte);
    void LoadingByte(uint8_t byte);
    void StopAtByte(uint8_t byte);

    void Execute(const std::string& line);
    void Register(std::string_view arguments);
    void Dump(std::string_view arguments);
    void Memory(std::string_view arguments);
    void Break(std::string_view arguments);
    void Trace(std::string_view arguments);
    void StopAtCommand(std::string_view arguments);
    void Proceed(std::string_view arguments);
    void Go(std::string_view arguments);
    void Load(std::string_view arguments);
    void Offset(std::string_view arguments);
    void Help();

    void Prompt();
    void Message(std::string_view text);
    void Refuse(std::string_view message); // the message, then the prompt
    void Echo(uint8_t byte);
    std::string RegisterLine() const;
    void OpenRegister();
    void OpenMemory(bool onNewLine);
    bool WriteByte(uint16_t address, uint8_t value);
    void PrintBreakpoints();
    RunResult StepOnce();
    bool InsideStopAtWindow() const;
    void FinishStopAt();
    void StartRunning();
    void ReturnToMonitor();
    void FinishLoad();

    void SerialTransmitted(uint8_t value) override;
    void WatchedWrite(uint16_t, uint8_t) override {}
    int WatchedRead(uint16_t, uint8_t) override { return -1; }

    HC11Machine& Machine;
    std::string Output;
    Mode State = Mode::AwaitingFirstReturn;
    std::string Line;
    std::string LastLine = "?"; // an empty line repeats it; the first one asks for help
    uint16_t MemoryPointer = 0;
    uint16_t LoadOffset = 0;
    std::array<uint16_t, 4> Breakpoints{}; // $0000 marks a free entry
    uint16_t SavedSwiVector = 0;
    bool SwallowLineEnd = false; // the CR that ends the S9 record of a download

    int RegisterIndex = 0; // into P, Y, X, A, B, C, S
    uint16_t Entry = 0;    // hex digits typed in a dialogue, the last four kept
    int EntryDigits = 0;
    uint16_t MemoryAddress = 0;
    uint16_t StopAtAddress = 0;
    LoadState Download;
};

} // namespace corvid
