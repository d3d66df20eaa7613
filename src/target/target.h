#pragma once

#include "foundation/notifier.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

// The debugger's view of where the program runs: a simulator or an evaluation board. Debug
// commands, watches and debugger views talk to a TTarget and never ask which one it is; where a
// target cannot serve a view the same way (memory that arrives later, a breakpoint table of
// four), they ask its Capabilities.
//
// Use at a glance:
//     target.Load("blink.s19", 0xE000);   // problems come back as text ("" when none)
//     target.SetBreakpoints({0xE010});
//     target.RunUntil(0xE020);            // or NoStopAddress: until a breakpoint or a fault
//     TTargetRegisters registers = target.ReadRegisters();
//     std::optional<std::vector<uint8_t>> row = target.ReadMemory(0x0040, 16);
//     auto stopped = target.StoppedAt.Subscribe([](uint16_t pc) { ... });
//
// Stops: every step and every run that ends tells StoppedAt once, with the program counter
// where the program stopped; loading, resetting, writing and setting the program counter are
// not stops. Fault tells why a step, a run or a load went wrong.
//
// Threads: the window thread, unless a target's own header allows more (the simulator target's
// run slices belong to the run thread).
struct TTargetCapabilities {
    // Registers and memory are read at once (a simulator); otherwise a read answers what is
    // known and the target fetches the rest (a monitor over a serial line).
    bool SynchronousReads = true;
    // How many breakpoints the target holds at once; 0: as many as the program has.
    int BreakpointLimit = 0;
    // The target can step backwards through what it executed.
    bool History = false;
    // The target counts the E-clock cycles it executed.
    bool CycleCount = true;
};

// The registers of the 68HC11, and the cycles executed since the last reset (-1: not counted).
struct TTargetRegisters {
    uint8_t A = 0;
    uint8_t B = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t SP = 0;
    uint16_t PC = 0;
    uint8_t CCR = 0;
    int64_t Cycles = -1;

    bool operator==(const TTargetRegisters&) const = default;
};

// Why the last step, run or load went wrong.
enum class TTargetFault { None, IllegalOpcode, AddressRange, TooManyDevices, Load, Unknown };

// The stop address of RunUntil meaning "none".
inline constexpr int32_t NoStopAddress = -1;
// The entry address of Load meaning "none": execution starts at the reset vector.
inline constexpr int32_t NoEntryAddress = -1;

class TTarget {
public:
    virtual ~TTarget() = default;

    virtual TTargetCapabilities Capabilities() const = 0;

    // Resets the target and loads the S19 file; execution starts at entryAddress after this and
    // every later reset (NoEntryAddress: at the reset vector). Records the target rejects are
    // skipped, the rest is loaded; the text names each rejected one, empty when all loaded.
    virtual std::string Load(const std::string& s19File, int32_t entryAddress) = 0;
    // Power-on reset: memory kept, the program counter at the entry address.
    virtual void Reset() = 0;

    // One instruction (or one pending interrupt); a stop.
    virtual void Step() = 0;
    // Runs until the program counter reaches stopAddress, a breakpoint or a fault; a stop.
    virtual void RunUntil(int32_t stopAddress) = 0;
    virtual void SetProgramCounter(uint16_t address) = 0;
    // These addresses become the breakpoints, replacing the ones set before.
    virtual void SetBreakpoints(const std::vector<uint16_t>& addresses) = 0;
    virtual TTargetFault Fault() const = 0;

    virtual TTargetRegisters ReadRegisters() const = 0;
    // count bytes from address (wrapping at $FFFF); none while the target cannot tell them.
    // Reads have no side effects on the program: status flags stay as they are.
    virtual std::optional<std::vector<uint8_t>> ReadMemory(uint16_t address,
                                                           size_t count) const = 0;
    // The bytes as a program would write them, from address upwards.
    virtual void WriteMemory(uint16_t address, const std::vector<uint8_t>& bytes) = 0;
    // A, B, X, Y, SP, PC and CCR; the cycle count stays as it is.
    virtual void WriteRegisters(const TTargetRegisters& registers) = 0;

    // The program stopped, with its program counter: once per step or run.
    TNotifier<uint16_t> StoppedAt;
};

} // namespace corvid
