#include "support/simulator_program.h"
#include "target/simulation_run.h"

#include "memory_settings.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace corvid {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t Start = testing::CountStart, Done = testing::CountDone;

TEST(RunFigureTexts, TimeAndSpeed) {
    const struct {
        double Seconds;
        const char* Text;
    } times[] = {{0, "00:00:00"}, {3725.4, "01:02:05"}, {90000, "01:00:00"}, {59.5, "00:01:00"}};
    for (const auto& t : times)
        EXPECT_EQ(RunTimeText(t.Seconds), t.Text) << t.Seconds;
    EXPECT_EQ(SpeedText(0), "0.0000 Mhz");
    EXPECT_EQ(SpeedText(1999.94), "1.9999 Mhz");
    EXPECT_EQ(SpeedText(12345), "12.3450 Mhz");
}

// The real simulator plug-in run by the run thread; the test's thread plays the window
// thread and pumps the hand-overs.
class SimulationRunTest : public ::testing::Test {
protected:
    testing::TMemorySettings Settings;
    TSimulatorHost Host{Settings};
    TSimulatorTarget Simulation{Host};
    TQueuedDispatcher WindowThread;
    IHC11Simulator* Sim = nullptr;
    std::unique_ptr<TSimulationRun> Run;
    std::vector<TRunFigures> Shown;
    bool Ended = false;
    TSubscription RefreshedSubscription;
    TSubscription EndedSubscription;

    void SetUp() override {
        Sim = testing::ChooseSimulatorPlugin(Host);
        ASSERT_NE(Sim, nullptr);
        testing::PutProgram(*Sim, Start, testing::CountToDone);
        Run = std::make_unique<TSimulationRun>(Simulation, WindowThread);
        RefreshedSubscription = Run->Refreshed.Subscribe(
            [this](const TRunFigures& figures) { Shown.push_back(figures); });
        EndedSubscription = Run->Ended.Subscribe([this] { Ended = true; });
    }
    void TearDown() override { Run.reset(); }

    // Pumps the window thread's work until the condition holds; a run that never gets there
    // fails the test instead of holding it up.
    void PumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!condition()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run never got there";
            WindowThread.RunPending();
            std::this_thread::sleep_for(1ms);
        }
    }
};

TEST_F(SimulationRunTest, ABreakpointEndsTheRunWithoutARefresh) {
    Sim->Methods->SetBreakpoint(Sim, Done);
    Run->Start(-1, 0);
    PumpUntil([this] { return Ended; });
    EXPECT_EQ(Sim->Methods->GetPC(Sim), Done);
    Run->Stop();
    EXPECT_FALSE(Run->Running());
}

TEST_F(SimulationRunTest, TheStopAddressEndsTheRunAfterOneMoreRefresh) {
    Run->Start(static_cast<int32_t>(Done), 0);
    PumpUntil([this] { return Ended; });
    Run->Stop();
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back().ProgramAddress, std::to_string(Done));
    EXPECT_EQ(Shown.back().ClockTick, std::to_string(Sim->Methods->GetCycleCount(Sim)));
    EXPECT_NE(Shown.back().CyclesThisRun, "0");
    EXPECT_EQ(Shown.back().SpeedBar, 100) << "without a limit the bar stands full";
}

// The window stops a run whose thread waits for a refresh that the window never gives:
// stopping releases the wait instead of waiting for it.
TEST_F(SimulationRunTest, StoppingWhileTheRunWaitsForTheWindowCannotDeadlock) {
    Sim->Methods->SetPC(Sim, Done); // BRA to itself: runs until stopped
    Run->Start(-1, 0);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (WindowThread.PendingCount() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no refresh was asked for";
        std::this_thread::sleep_for(1ms);
    }
    Run->Stop();
    EXPECT_FALSE(Run->Running());
    WindowThread.RunPending();
    EXPECT_FALSE(Ended) << "a run the window stopped did not end by itself";
}

// Off: no instruction runs, but the simulated time goes on with the wall clock.
TEST_F(SimulationRunTest, OffTheTimeGoesOnWithoutAnInstruction) {
    Sim->Methods->SetPC(Sim, Done);
    Run->Start(-1, 0);
    Run->SetState(TRunState::Off);
    PumpUntil([this] { return Shown.size() >= 3; }); // the slice under way has ended
    const int64_t cycles = Sim->Methods->GetCycleCount(Sim);
    const double time = Sim->Methods->GetSimulatedTime(Sim);
    const size_t shown = Shown.size();
    PumpUntil([&] { return Shown.size() >= shown + 20; });
    EXPECT_EQ(Sim->Methods->GetCycleCount(Sim), cycles);
    EXPECT_GT(Sim->Methods->GetSimulatedTime(Sim), time);
    Run->Stop();
}

} // namespace
} // namespace corvid
