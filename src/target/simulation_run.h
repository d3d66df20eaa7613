#pragma once

#include "foundation/dispatcher.h"
#include "foundation/notifier.h"
#include "foundation/worker_thread.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace corvid {

class TSimulatorTarget;

// The run window's buttons: the processor runs, pauses, or is off (time goes on, no
// instruction runs). At most one of "Off" and "Pause" is down.
enum class TRunState { Running, Paused, Off };

// What the run window shows after each slice.
struct TRunFigures {
    std::string ClockTick;      // cycles since reset, decimal
    std::string CyclesThisRun;  // cycles since this run started, decimal
    std::string ProgramAddress; // decimal
    std::string RunTime;        // "hh:mm:ss" of the simulated time
    std::string ActualSpeed;    // "1.9999 Mhz"
    int SpeedBar = 0;           // 0 to 100 of the speed limit; 100 without one
};

// "hh:mm:ss" of whole seconds, the hours wrapping at 24.
std::string RunTimeText(double seconds);
// The speed in kHz as "%2.4f Mhz".
std::string SpeedText(double kilohertz);

// A run of the active simulator in its own thread while the run window is shown: slice after
// slice until the simulator ends the run (a breakpoint, an error), the program counter reaches
// the stop address, or the window stops it. After each slice the window thread brings the
// figures up to date while the run thread waits (so the simulator is never refreshed and run
// at once); the buttons are flags the run thread reads.
//
// Stopping cannot deadlock: Stop sets the stop flag, cancels a refresh the run thread waits
// for, and only then joins. A reset the user asks for is the caller's to make, after Stop.
//
// Threads: everything but the run thread's loop on the window thread; Refreshed and Ended are
// sent there.
class TSimulationRun {
public:
    TSimulationRun(TSimulatorTarget& simulator, TDispatcher& windowThread);
    ~TSimulationRun();
    TSimulationRun(const TSimulationRun&) = delete;
    TSimulationRun& operator=(const TSimulationRun&) = delete;

    // Gives the simulator the speed limit (0: none) and starts the run thread. stopAddress -1:
    // none.
    void Start(int32_t stopAddress, double speedLimitMegahertz);
    // Ends the run thread and returns once it has ended.
    void Stop();
    bool Running() const { return Thread.Running(); }

    void SetState(TRunState state) { State = state; }
    TRunState CurrentState() const { return State; }
    // A new limit reaches the simulator with the next refresh.
    void SetSpeedLimit(double megahertz);

    // After each slice (and while paused or off), on the window thread.
    TNotifier<const TRunFigures&> Refreshed;
    // The run thread ended by itself; posted to the window thread, which then closes the
    // window (and calls Stop).
    TNotifier<> Ended;

private:
    TSimulatorTarget& Simulator;
    TDispatcher& WindowThread;
    TWorkerThread Thread;
    std::atomic<TRunState> State = TRunState::Running;
    double PendingLimit = 0; // window thread
    bool LimitChanged = false;
    int64_t CyclesAtStart = 0;
    // Outlives the run thread's posts: an Ended posted after this object went finds it gone.
    std::shared_ptr<TSimulationRun*> Self;

    void Loop(const std::atomic<bool>& stopRequested, int32_t stopAddress);
    // Runs on the window thread through a hand-over.
    void Refresh();
    TRunFigures Figures() const;
};

} // namespace corvid
