#pragma once

#include "target/target.h"

#include <cstdint>

namespace corvid {

class TSimulatorHost;
struct IHC11Simulator;

// The simulator as the debugger's target: the active simulator of the plug-in host, followed
// when the user chooses another. Besides the host itself, this is the only caller of the
// plug-in's method table. Device resets follow the simulator's resets here, so that a load or a
// reset looks the same from every caller.
//
// Calls need an active simulator (Available); one without is a programming error.
//
// Threads: the window thread, except the run thread's calls listed below, which the plug-in
// takes while the window thread reads registers and memory for the run window.
class TSimulatorTarget : public TTarget {
public:
    explicit TSimulatorTarget(TSimulatorHost& host);

    bool Available() const;

    TTargetCapabilities Capabilities() const override;
    std::string Load(const std::string& s19File, int32_t entryAddress) override;
    void Reset() override;
    void Step() override;
    void RunUntil(int32_t stopAddress) override;
    void SetProgramCounter(uint16_t address) override;
    void SetBreakpoints(const std::vector<uint16_t>& addresses) override;
    TTargetFault Fault() const override;
    TTargetRegisters ReadRegisters() const override;
    std::optional<std::vector<uint8_t>> ReadMemory(uint16_t address, size_t count) const override;
    void WriteMemory(uint16_t address, const std::vector<uint8_t>& bytes) override;
    void WriteRegisters(const TTargetRegisters& registers) override;

    // --- The run window's run (TSimulationRun) ---------------------------------------------

    // Run thread: one slice of at most this much wall time. False when the run ended by
    // itself (a breakpoint, a fault, a device's stop request); true when the slice ran out or
    // the program counter reached stopAddress (NoStopAddress: none).
    bool RunSlice(int32_t stopAddress, int32_t milliseconds);
    uint16_t ProgramCounter() const;
    // Run thread: simulated seconds since the last reset; setting them executes nothing.
    double SimulatedTime() const;
    void SetSimulatedTime(double seconds);
    // 0 or less: as fast as possible.
    void SetSpeedLimit(double megahertz);
    // 0: none.
    int32_t SpeedLimitKHz() const;
    // The speed the last completed slice ran at; 0 before one was measured.
    double MeasuredKHz() const;
    // A run the run thread made has ended: the stop is told (window thread).
    void RunEnded();

private:
    TSimulatorHost& Host;

    IHC11Simulator& Simulator() const;
};

} // namespace corvid
