/*
 * Runs a body on its own thread; a new Start first stops the previous body.
 */
#include "foundation/worker_thread.h"

#include <utility>

namespace corvid {

void TWorkerThread::Start(TBody body) {
    Stop();
    StopRequested = false;
    Thread = std::thread([this, body = std::move(body)] { body(StopRequested); });
}

void TWorkerThread::Stop() {
    if (!Thread.joinable())
        return;
    StopRequested = true;
    // Read before the join, after which the thread object no longer reports this id.
    const std::thread::id worker = Thread.get_id();
    Dispatcher.BeginStoppingThread(worker);
    Thread.join();
    Dispatcher.EndStoppingThread(worker);
}

} // namespace corvid
