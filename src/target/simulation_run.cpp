/*
 * Runs the simulator on a worker thread and reports figures to the window thread. Start resets the
 * run and launches Loop. Each pass of Loop either advances simulated time by wall time (Off),
 * waits (Paused) or runs one 150 ms slice. It then runs Refresh on the window thread and waits for
 * it; Refresh applies a pending speed limit and sends Figures to Refreshed. A run that ends by
 * itself posts Ended through Self, which the destructor nulls so that a late post does nothing.
 */
#include "target/simulation_run.h"

#include "target/simulator_target.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace corvid {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t SliceMilliseconds = 150;
constexpr auto PausedInterval = std::chrono::milliseconds(150);
constexpr auto OffInterval = std::chrono::milliseconds(1);
// How often a paused run looks at its stop flag while it waits.
constexpr auto StopCheckInterval = std::chrono::milliseconds(10);

// Sleeps in steps of at most 10 ms, so a stop request cuts the pause short.
void SleepUnlessStopped(Clock::duration pause, const std::atomic<bool>& stopRequested) {
    const Clock::time_point end = Clock::now() + pause;
    while (!stopRequested && Clock::now() < end)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(StopCheckInterval, end - Clock::now()));
}

} // namespace

// Rounds to whole seconds, treats negatives as 0 and wraps hours at 24: 3725.4 s gives "01:02:05"
// and 90000 s gives "01:00:00".
std::string RunTimeText(double seconds) {
    const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", (whole / 3600) % 24, (whole / 60) % 60,
                  whole % 60);
    return text;
}

std::string SpeedText(double kilohertz) {
    char text[64];
    // Takes kHz and prints MHz with four decimals: 2000 gives "2.0000 Mhz".
    std::snprintf(text, sizeof text, "%2.4f Mhz", kilohertz / 1000);
    return text;
}

TSimulationRun::TSimulationRun(TSimulatorTarget& simulator, TDispatcher& windowThread)
    : Simulator(simulator), WindowThread(windowThread), Thread(windowThread),
      Self(std::make_shared<TSimulationRun*>(this)) {}

TSimulationRun::~TSimulationRun() {
    // The worker stops first; nulling *Self then makes an Ended callback that is already posted do
    // nothing.
    Thread.Stop();
    *Self = nullptr;
}

void TSimulationRun::Start(int32_t stopAddress, double speedLimitMegahertz) {
    Thread.Stop();
    State = TRunState::Running;
    // A limit set through SetSpeedLimit before Start is dropped; Start applies its own directly.
    LimitChanged = false;
    Simulator.SetSpeedLimit(speedLimitMegahertz);
    CyclesAtStart = Simulator.ReadRegisters().Cycles;
    Thread.Start([this, stopAddress](const std::atomic<bool>& stopRequested) {
        Loop(stopRequested, stopAddress);
    });
}

void TSimulationRun::Stop() {
    Thread.Stop();
}

// Only recorded here; the next Refresh passes it to the simulator on the window thread.
void TSimulationRun::SetSpeedLimit(double megahertz) {
    PendingLimit = megahertz;
    LimitChanged = true;
}

// The run thread. Off, the simulated time follows the wall clock without an instruction
// running; paused, nothing happens but the refresh.
void TSimulationRun::Loop(const std::atomic<bool>& stopRequested, int32_t stopAddress) {
    bool timingOff = false;
    Clock::time_point offSince;
    bool endedByItself = false;
    while (!stopRequested) {
        const TRunState state = State;
        if (state == TRunState::Off) {
            const Clock::time_point now = Clock::now();
            // On entering Off the reference time restarts, so time spent running or paused is not
            // added. After that, each pass adds the wall time since the previous pass.
            if (!timingOff) {
                offSince = now;
                timingOff = true;
            }
            const double passed = std::chrono::duration<double>(now - offSince).count();
            offSince = now;
            Simulator.SetSimulatedTime(Simulator.SimulatedTime() + passed);
            if (!WindowThread.RunAndWait([this] { Refresh(); }))
                break;
            SleepUnlessStopped(OffInterval, stopRequested);
            continue;
        }
        timingOff = false;
        if (state == TRunState::Paused) {
            if (!WindowThread.RunAndWait([this] { Refresh(); }))
                break;
            SleepUnlessStopped(PausedInterval, stopRequested);
            continue;
        }
        if (!Simulator.RunSlice(stopAddress, SliceMilliseconds)) {
            endedByItself = true; // a breakpoint or an error: no refresh, the window closes
            break;
        }
        // Checked before the refresh, so the window shows the final state before the run ends.
        const bool arrived = stopAddress >= 0 && Simulator.ProgramCounter() == stopAddress;
        if (!WindowThread.RunAndWait([this] { Refresh(); }))
            break;
        if (arrived) {
            endedByItself = true;
            break;
        }
    }
    // A requested stop gets no Ended; a breakpoint, an error or arrival at stopAddress does.
    if (endedByItself && !stopRequested)
        WindowThread.Post([self = Self] {
            if (*self)
                (*self)->Ended.Notify();
        });
}

void TSimulationRun::Refresh() {
    if (LimitChanged) {
        Simulator.SetSpeedLimit(PendingLimit);
        LimitChanged = false;
    }
    Refreshed.Notify(Figures());
}

TRunFigures TSimulationRun::Figures() const {
    const TTargetRegisters registers = Simulator.ReadRegisters();
    const double kilohertz = Simulator.MeasuredKHz();
    const int32_t limit = Simulator.SpeedLimitKHz();
    TRunFigures figures;
    figures.ClockTick = std::to_string(registers.Cycles);
    figures.CyclesThisRun = std::to_string(registers.Cycles - CyclesAtStart);
    figures.ProgramAddress = std::to_string(registers.PC);
    figures.RunTime = RunTimeText(Simulator.SimulatedTime());
    figures.ActualSpeed = SpeedText(kilohertz);
    // Measured speed as a share of the limit, clamped to 0..100: 1500 kHz at a 2000 kHz limit
    // gives 75, and no limit gives 100.
    figures.SpeedBar =
        limit > 0 ? std::clamp(static_cast<int>(std::lround(kilohertz / limit * 100)), 0, 100)
                  : 100;
    return figures;
}

} // namespace corvid
