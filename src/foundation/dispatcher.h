#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvid {

// The one way a worker thread hands work to the window thread (the thread that owns the
// widgets and the models they show).
//
// The rule that keeps hand-overs free of deadlock: the window thread never waits on a worker
// that may be waiting on it. Before it joins a worker it stops that worker's hand-overs
// (BeginStoppingThread), which releases a worker already waiting and refuses its later ones;
// TWorkerThread does this in the right order.
//
// Threads: Post, RunAndWait and IsWindowThread from any thread; the stopping calls from the
// window thread (or any thread that does not wait for the worker before they return).
class TDispatcher {
public:
    virtual ~TDispatcher() = default;

    // Queues work to run on the window thread and returns at once. Dropped once the whole
    // dispatcher stops.
    virtual void Post(std::function<void()> work) = 0;
    // Runs work on the window thread and returns when it has run: true. Returns false without
    // running it when stopping has begun for the dispatcher or the calling thread, also while
    // it waits. On the window thread itself the work runs at once.
    virtual bool RunAndWait(std::function<void()> work) = 0;
    virtual bool IsWindowThread() const = 0;

    // For good (the program ends): cancels everything pending, refuses every later hand-over
    // and drops later posts.
    virtual void BeginStopping() = 0;
    // For one worker about to be joined: cancels its pending hand-over and refuses its later
    // ones until EndStoppingThread, after the join.
    virtual void BeginStoppingThread(std::thread::id worker) = 0;
    virtual void EndStoppingThread(std::thread::id worker) = 0;
};

// Work waits in a queue until the window thread runs it with RunPending. The window thread is
// the one that made the dispatcher. Tests and programs without an event loop pump it
// themselves; an event loop overrides WakeWindowThread to have RunPending called soon.
//
// Must outlive every thread that uses it.
class TQueuedDispatcher : public TDispatcher {
public:
    TQueuedDispatcher();
    TQueuedDispatcher(const TQueuedDispatcher&) = delete;
    TQueuedDispatcher& operator=(const TQueuedDispatcher&) = delete;

    void Post(std::function<void()> work) override;
    bool RunAndWait(std::function<void()> work) override;
    bool IsWindowThread() const override;
    void BeginStopping() override;
    void BeginStoppingThread(std::thread::id worker) override;
    void EndStoppingThread(std::thread::id worker) override;

    // Window thread: runs the work queued so far, in order; work queued meanwhile waits for the
    // next call. Returns how many items ran. Work must not throw: that ends the program rather
    // than leave a worker waiting for ever on a hand-over that never finishes.
    size_t RunPending() noexcept;
    // Queued items not yet run, hand-overs included; lets a test see a worker waiting.
    size_t PendingCount() const;

protected:
    // Called after work was queued, on the queuing thread, outside the lock.
    virtual void WakeWindowThread() {}

private:
    // A hand-over: the worker waits until Finished, then reads Ran.
    struct THandOver {
        std::thread::id Worker;
        bool Finished = false;
        bool Ran = false;
    };
    struct TItem {
        std::function<void()> Work;
        std::shared_ptr<THandOver> HandOver; // none for posted work
    };

    const std::thread::id WindowThread;
    mutable std::mutex Lock;
    std::condition_variable HandOverFinished;
    std::deque<TItem> Queue;
    std::vector<std::thread::id> StoppingThreads;
    bool Stopping = false;

    bool Refuses(std::thread::id worker) const;
    // Takes the items that match out of the queue and tells their waiters they were refused;
    // the caller destroys the taken work outside the lock.
    template <typename Predicate>
    std::deque<TItem> CancelWhere(Predicate matches);
    void Finish(THandOver& handOver, bool ran);
};

} // namespace corvid
