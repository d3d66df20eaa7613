#include "target/simulation_run.h"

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

void SleepUnlessStopped(Clock::duration pause, const std::atomic<bool>& stopRequested) {
    const Clock::time_point end = Clock::now() + pause;
    while (!stopRequested && Clock::now() < end)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(StopCheckInterval, end - Clock::now()));
}

} // namespace

std::string RunTimeText(double seconds) {
    const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", (whole / 3600) % 24, (whole / 60) % 60,
                  whole % 60);
    return text;
}

std::string SpeedText(double kilohertz) {
    char text[64];
    std::snprintf(text, sizeof text, "%2.4f Mhz", kilohertz / 1000);
    return text;
}

TSimulationRun::TSimulationRun(IHC11Simulator& simulator, TDispatcher& windowThread)
    : Simulator(simulator), WindowThread(windowThread), Thread(windowThread),
      Self(std::make_shared<TSimulationRun*>(this)) {}

TSimulationRun::~TSimulationRun() {
    Thread.Stop();
    *Self = nullptr;
}

void TSimulationRun::Start(int32_t stopAddress, double speedLimitMegahertz) {
    Thread.Stop();
    State = TRunState::Running;
    LimitChanged = false;
    Simulator.Methods->SetSpeedLimit(&Simulator, speedLimitMegahertz);
    CyclesAtStart = Simulator.Methods->GetCycleCount(&Simulator);
    Thread.Start([this, stopAddress](const std::atomic<bool>& stopRequested) {
        Loop(stopRequested, stopAddress);
    });
}

void TSimulationRun::Stop() {
    Thread.Stop();
}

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
            if (!timingOff) {
                offSince = now;
                timingOff = true;
            }
            const double passed = std::chrono::duration<double>(now - offSince).count();
            offSince = now;
            Simulator.Methods->SetSimulatedTime(
                &Simulator, Simulator.Methods->GetSimulatedTime(&Simulator) + passed);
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
        if (!Simulator.Methods->RunSlice(&Simulator, stopAddress, 0, SliceMilliseconds)) {
            endedByItself = true; // a breakpoint or an error: no refresh, the window closes
            break;
        }
        const bool arrived =
            stopAddress >= 0 &&
            static_cast<int32_t>(Simulator.Methods->GetPC(&Simulator)) == stopAddress;
        if (!WindowThread.RunAndWait([this] { Refresh(); }))
            break;
        if (arrived) {
            endedByItself = true;
            break;
        }
    }
    if (endedByItself && !stopRequested)
        WindowThread.Post([self = Self] {
            if (*self)
                (*self)->Ended.Notify();
        });
}

void TSimulationRun::Refresh() {
    if (LimitChanged) {
        Simulator.Methods->SetSpeedLimit(&Simulator, PendingLimit);
        LimitChanged = false;
    }
    Refreshed.Notify(Figures());
}

TRunFigures TSimulationRun::Figures() const {
    const IHC11SimulatorMethods& methods = *Simulator.Methods;
    IHC11Simulator* sim = &Simulator;
    const int64_t cycles = methods.GetCycleCount(sim);
    const int32_t milliseconds = methods.GetMeasuredMilliseconds(sim);
    const double kilohertz =
        milliseconds == 0 ? 0 : static_cast<double>(methods.GetMeasuredCycles(sim)) / milliseconds;
    const int32_t limit = methods.GetSpeedLimitKHz(sim);
    TRunFigures figures;
    figures.ClockTick = std::to_string(cycles);
    figures.CyclesThisRun = std::to_string(cycles - CyclesAtStart);
    figures.ProgramAddress = std::to_string(methods.GetPC(sim));
    figures.RunTime = RunTimeText(methods.GetSimulatedTime(sim));
    figures.ActualSpeed = SpeedText(kilohertz);
    figures.SpeedBar =
        limit > 0 ? std::clamp(static_cast<int>(std::lround(kilohertz / limit * 100)), 0, 100)
                  : 100;
    return figures;
}

} // namespace corvid
