#pragma once

#include "foundation/dispatcher.h"

#include <atomic>
#include <functional>
#include <thread>

namespace corvid {

// A thread that hands work to the window thread through a dispatcher, and a stop that cannot
// deadlock: the stop flag first, so the body winds down; then the thread's hand-overs are
// cancelled, so a body waiting in RunAndWait is released and a later one refused; only then
// the join, which no longer waits on anything that waits on the window thread.
//
// Threads: Start, Stop and the destructor on the window thread. The body runs on the worker
// and reads the flag it is given; RunAndWait returning false means "stop".
class TWorkerThread {
public:
    using TBody = std::function<void(const std::atomic<bool>& stopRequested)>;

    explicit TWorkerThread(TDispatcher& dispatcher) : Dispatcher(dispatcher) {}
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;
    ~TWorkerThread() { Stop(); }

    // Stops a body still running first.
    void Start(TBody body);
    // Returns once the body has returned; nothing happens when none runs.
    void Stop();
    bool Running() const { return Thread.joinable(); }

private:
    TDispatcher& Dispatcher;
    std::atomic<bool> StopRequested = false;
    std::thread Thread;
};

} // namespace corvid
