// A long run of the real simulator plug-in to a breakpoint, speed limit off: once through the
// IDE's run thread (TSimulationRun, driving the simulator target), whose figures this thread brings
// up to date as the window thread does, and once as the plug-in's own loop of run slices with
// nothing around it. Both report the E-clock rate in MHz; the difference is what the run thread
// costs.

#include "target/memory_settings.h"
#include "target/simulation_run.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace corvid {
namespace {

using Clock = std::chrono::steady_clock;

// LDY #outer ; outer: LDX #0 ; inner: DEX ; BNE inner ; DEY ; BNE outer ; done: BRA done.
constexpr uint16_t Start = 0xE000, Done = 0xE00E;
std::vector<uint8_t> LongLoop(uint16_t outer) {
    return {0x18,
            0xCE,
            static_cast<uint8_t>(outer >> 8),
            static_cast<uint8_t>(outer),
            0xCE,
            0x00,
            0x00,
            0x09,
            0x26,
            0xFD,
            0x18,
            0x09,
            0x26,
            0xF6,
            0x20,
            0xFE};
}
// The cycles from Start to Done.
constexpr int64_t LoopCycles(int64_t outer) {
    return 4 + outer * (3 + 65536 * 6 + 4 + 3);
}
// 255 turns: 100,272,634 cycles; 2543: about a thousand million, many run slices long.
constexpr int64_t HundredMillion = 255, ThousandMillion = 2543;
constexpr int32_t SliceMilliseconds = 150; // as the run thread's slices
// A window repaints at most this often; hand-overs are taken as soon as they come.
constexpr auto FrameInterval = std::chrono::milliseconds(33);

// The plug-in, loaded by the IDE's host once for the program's life (never unloaded, as the
// run thread's target must not outlive it).
struct TLoadedPlugin {
    testing::TMemorySettings Settings;
    TSimulatorHost Host{Settings};
    TSimulatorTarget Target{Host};

    TLoadedPlugin() {
        Host.LoadPlugins({CORVID_HC11SIM_PLUGIN});
        if (!Host.Simulators().empty())
            Host.ChooseSimulator(0);
    }
};
TLoadedPlugin& Plugin() {
    static TLoadedPlugin* plugin = new TLoadedPlugin;
    return *plugin;
}
IHC11Simulator* Simulator() {
    return Plugin().Host.ActiveSimulator();
}

// The program at Start, freshly reset, with the breakpoint at its end and no speed limit.
void Prepare(IHC11Simulator& sim, int64_t outer) {
    const IHC11SimulatorMethods& m = *sim.Methods;
    const std::vector<uint8_t> program = LongLoop(static_cast<uint16_t>(outer));
    m.SetEntryAddress(&sim, Start);
    m.Reset(&sim);
    for (size_t i = 0; i < program.size(); ++i)
        m.WriteByte(&sim, static_cast<uint32_t>(Start + i), program[i], CORVID_WRITE_SOURCE_HOST);
    m.SetPC(&sim, Start);
    m.ClearBreakpoints(&sim);
    m.SetBreakpoint(&sim, Done);
    m.SetSpeedLimit(&sim, 0);
}

// The window thread's side: woken when work is queued, like an event loop.
class WakingDispatcher final : public TQueuedDispatcher {
public:
    // Runs what is queued, waiting at most the interval for something to come.
    void RunFor(Clock::duration interval) {
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Woken.wait_for(lock, interval, [this] { return Queued; });
            Queued = false;
        }
        RunPending();
    }

protected:
    void WakeWindowThread() override {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Queued = true;
        }
        Woken.notify_one();
    }

private:
    std::mutex Mutex;
    std::condition_variable Woken;
    bool Queued = false;
};

// The E-clock rate over all the runs, and how often the named thing happened in them.
void Report(benchmark::State& state, int64_t cycles, double seconds, const char* counted,
            int64_t count) {
    state.counters["MHz"] = static_cast<double>(cycles) / seconds / 1e6;
    state.counters[counted] = static_cast<double>(count);
    if (cycles != LoopCycles(state.range(0)) * state.iterations())
        state.SkipWithError("the run ended before the breakpoint");
}

void BM_RunThreadToBreakpoint(benchmark::State& state) {
    IHC11Simulator* sim = Simulator();
    if (!sim) {
        state.SkipWithError("the simulator plug-in does not load");
        return;
    }
    int64_t cycles = 0, refreshes = 0;
    double seconds = 0;
    for (auto _ : state) {
        Prepare(*sim, state.range(0));
        WakingDispatcher windowThread;
        TSimulationRun run(Plugin().Target, windowThread);
        bool ended = false;
        const TSubscription refreshed = run.Refreshed.Subscribe([&](const TRunFigures& figures) {
            benchmark::DoNotOptimize(figures.ActualSpeed.size());
            ++refreshes;
        });
        const TSubscription endedSubscription = run.Ended.Subscribe([&] { ended = true; });
        const Clock::time_point begin = Clock::now();
        run.Start(-1, 0);
        while (!ended)
            windowThread.RunFor(FrameInterval);
        run.Stop();
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        cycles += sim->Methods->GetCycleCount(sim);
    }
    Report(state, cycles, seconds, "Refreshes", refreshes);
}

void BM_RunSliceLoopToBreakpoint(benchmark::State& state) {
    IHC11Simulator* sim = Simulator();
    if (!sim) {
        state.SkipWithError("the simulator plug-in does not load");
        return;
    }
    int64_t cycles = 0, slices = 0;
    double seconds = 0;
    for (auto _ : state) {
        Prepare(*sim, state.range(0));
        const Clock::time_point begin = Clock::now();
        do
            ++slices;
        while (sim->Methods->RunSlice(sim, CORVID_NO_STOP_ADDRESS, 0, SliceMilliseconds));
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        cycles += sim->Methods->GetCycleCount(sim);
    }
    Report(state, cycles, seconds, "Slices", slices);
}

BENCHMARK(BM_RunThreadToBreakpoint)
    ->Arg(HundredMillion)
    ->Arg(ThousandMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_RunSliceLoopToBreakpoint)
    ->Arg(HundredMillion)
    ->Arg(ThousandMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace corvid

BENCHMARK_MAIN();
