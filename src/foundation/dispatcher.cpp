/*
 * Queues work from any thread for the window thread to run in RunPending, and for RunAndWait parks
 * the worker on a shared hand-over record until the window thread either runs the work or cancels
 * it. One mutex guards the queue, the stopping state and every hand-over's fields. The condition
 * variable wakes all waiters whenever any hand-over finishes, and each waiter checks its own
 * record. Cancelled work is taken out under the lock but destroyed after the lock is released.
 */
#include "foundation/dispatcher.h"

#include <algorithm>
#include <utility>

namespace corvid {

TQueuedDispatcher::TQueuedDispatcher() : WindowThread(std::this_thread::get_id()) {}

bool TQueuedDispatcher::IsWindowThread() const {
    return std::this_thread::get_id() == WindowThread;
}

bool TQueuedDispatcher::Refuses(std::thread::id worker) const {
    return Stopping || std::find(StoppingThreads.begin(), StoppingThreads.end(), worker) !=
                           StoppingThreads.end();
}

void TQueuedDispatcher::Post(std::function<void()> work) {
    {
        std::lock_guard guard(Lock);
        if (Stopping)
            return; // work is destroyed outside the lock, on return
        Queue.push_back({std::move(work), nullptr});
    }
    WakeWindowThread();
}

bool TQueuedDispatcher::RunAndWait(std::function<void()> work) {
    const std::thread::id caller = std::this_thread::get_id();
    // On the window thread the work runs at once, because queuing it and then waiting would block
    // the only thread that could run it.
    if (caller == WindowThread) {
        {
            std::lock_guard guard(Lock);
            if (Stopping)
                return false;
        }
        work();
        return true;
    }
    // Shared between the queued item and this waiter, so the record lives until both are done with
    // it.
    auto handOver = std::make_shared<THandOver>();
    handOver->Worker = caller;
    {
        std::lock_guard guard(Lock);
        // This check happens under the same lock as the push. So a BeginStoppingThread either
        // comes first and refuses the call here, or finds the item in the queue and cancels it.
        if (Refuses(caller))
            return false;
        Queue.push_back({std::move(work), handOver});
    }
    WakeWindowThread();
    std::unique_lock guard(Lock);
    HandOverFinished.wait(guard, [&] { return handOver->Finished; });
    return handOver->Ran;
}

void TQueuedDispatcher::Finish(THandOver& handOver, bool ran) {
    handOver.Finished = true;
    handOver.Ran = ran;
    HandOverFinished.notify_all();
}

size_t TQueuedDispatcher::RunPending() noexcept {
    std::deque<TItem> taken;
    {
        std::lock_guard guard(Lock);
        // Swapping takes only what is queued now and lets the work run without the lock held, so
        // the work may itself call Post.
        taken.swap(Queue);
    }
    for (TItem& item : taken) {
        item.Work();
        if (item.HandOver) {
            std::lock_guard guard(Lock);
            Finish(*item.HandOver, true);
        }
    }
    return taken.size();
}

size_t TQueuedDispatcher::PendingCount() const {
    std::lock_guard guard(Lock);
    return Queue.size();
}

template <typename Predicate>
std::deque<TQueuedDispatcher::TItem> TQueuedDispatcher::CancelWhere(Predicate matches) {
    std::deque<TItem> cancelled;
    std::deque<TItem> kept;
    for (TItem& item : Queue) {
        if (!matches(item)) {
            kept.push_back(std::move(item));
            continue;
        }
        // Finishing with Ran false wakes the waiting worker, whose RunAndWait then returns false.
        if (item.HandOver)
            Finish(*item.HandOver, false);
        cancelled.push_back(std::move(item));
    }
    Queue.swap(kept);
    return cancelled;
}

void TQueuedDispatcher::BeginStopping() {
    std::deque<TItem> cancelled;
    {
        std::lock_guard guard(Lock);
        Stopping = true;
        cancelled = CancelWhere([](const TItem&) { return true; });
    }
}

void TQueuedDispatcher::BeginStoppingThread(std::thread::id worker) {
    std::deque<TItem> cancelled;
    {
        std::lock_guard guard(Lock);
        StoppingThreads.push_back(worker);
        cancelled = CancelWhere([worker](const TItem& item) {
            return item.HandOver && item.HandOver->Worker == worker;
        });
    }
}

void TQueuedDispatcher::EndStoppingThread(std::thread::id worker) {
    std::lock_guard guard(Lock);
    std::erase(StoppingThreads, worker);
}

} // namespace corvid
