#include "foundation/dispatcher.h"
#include "foundation/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

// The test's own thread is the window thread: it made the dispatcher and pumps it. Workers are
// real threads; nothing here waits for a time, only for what the threads did.

namespace corvid {
namespace {

void PumpUntil(TQueuedDispatcher& dispatcher, const std::function<bool()>& done) {
    while (!done()) {
        dispatcher.RunPending();
        std::this_thread::yield();
    }
}

// Without pumping: a worker that handed work over is then certainly waiting for it.
void WaitUntilPending(const TQueuedDispatcher& dispatcher, size_t count) {
    while (dispatcher.PendingCount() < count)
        std::this_thread::yield();
}

TEST(Dispatcher, PostsFromSeveralThreadsRunOnTheWindowThreadInEachThreadsOrder) {
    TQueuedDispatcher dispatcher;
    constexpr int Threads = 4;
    constexpr int PostsEach = 500;
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<std::vector<int>> received(Threads); // touched on the window thread only
    int elsewhere = 0;
    std::atomic<int> finished = 0;
    std::vector<std::thread> workers;
    for (int thread = 0; thread < Threads; ++thread)
        workers.emplace_back([&, thread] {
            for (int index = 0; index < PostsEach; ++index)
                dispatcher.Post([&, thread, index] {
                    received[thread].push_back(index);
                    elsewhere += std::this_thread::get_id() != windowThread;
                });
            ++finished;
        });
    PumpUntil(dispatcher, [&] { return finished == Threads; });
    for (std::thread& worker : workers)
        worker.join();
    dispatcher.RunPending();
    EXPECT_EQ(elsewhere, 0);
    for (int thread = 0; thread < Threads; ++thread) {
        ASSERT_EQ(received[thread].size(), size_t(PostsEach)) << thread;
        for (int index = 0; index < PostsEach; ++index)
            EXPECT_EQ(received[thread][index], index) << thread;
    }
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(Dispatcher, RunAndWaitReturnsAfterTheWorkRanOnTheWindowThread) {
    TQueuedDispatcher dispatcher;
    std::thread::id ranOn;
    int result = 0;
    bool handedOver = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        EXPECT_FALSE(dispatcher.IsWindowThread());
        handedOver = dispatcher.RunAndWait([&] {
            ranOn = std::this_thread::get_id();
            result = 6 * 7;
        });
        // Read on the worker: the hand-over makes the window thread's write visible here.
        EXPECT_EQ(result, 42);
        done = true;
    });
    PumpUntil(dispatcher, [&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Dispatcher, RunAndWaitOnTheWindowThreadRunsAtOnce) {
    TQueuedDispatcher dispatcher;
    bool ran = false;
    EXPECT_TRUE(dispatcher.IsWindowThread());
    EXPECT_TRUE(dispatcher.RunAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

// The deadlock this all exists to prevent: the window thread stops a worker that waits for the
// window thread. The stop returns, and the waiting hand-over is refused, not run.
TEST(Dispatcher, StoppingAWorkerWaitingInRunAndWaitReleasesAndRefusesIt) {
    TQueuedDispatcher dispatcher;
    TWorkerThread worker(dispatcher);
    std::atomic<bool> ran = false;
    std::atomic<bool> handedOver = true;
    worker.Start(
        [&](const std::atomic<bool>&) { handedOver = dispatcher.RunAndWait([&] { ran = true; }); });
    WaitUntilPending(dispatcher, 1);
    worker.Stop();
    EXPECT_FALSE(worker.Running());
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
    dispatcher.RunPending();
    EXPECT_FALSE(ran) << "a refused hand-over never runs, also not later";
}

// A worker that keeps handing work over, as a run thread drawing its progress does: stopped
// at whatever point it has reached, it always ends.
TEST(Dispatcher, AWorkerLoopingOverHandOversStopsWherever) {
    TQueuedDispatcher dispatcher;
    TWorkerThread worker(dispatcher);
    int handOvers = 0; // window thread only
    worker.Start([&](const std::atomic<bool>& stopRequested) {
        while (!stopRequested && dispatcher.RunAndWait([&] { ++handOvers; })) {
        }
    });
    PumpUntil(dispatcher, [&] { return handOvers >= 100; });
    worker.Stop();
    EXPECT_GE(handOvers, 100);
}

TEST(Dispatcher, StoppingOneWorkerLeavesTheOthersHandOversAlone) {
    TQueuedDispatcher dispatcher;
    TWorkerThread stopped(dispatcher);
    TWorkerThread other(dispatcher);
    std::atomic<bool> stoppedHandedOver = true;
    std::atomic<bool> otherHandedOver = false;
    stopped.Start(
        [&](const std::atomic<bool>&) { stoppedHandedOver = dispatcher.RunAndWait([] {}); });
    WaitUntilPending(dispatcher, 1);
    other.Start([&](const std::atomic<bool>&) { otherHandedOver = dispatcher.RunAndWait([] {}); });
    WaitUntilPending(dispatcher, 2);
    stopped.Stop();
    EXPECT_FALSE(stoppedHandedOver);
    EXPECT_EQ(dispatcher.PendingCount(), 1u);
    PumpUntil(dispatcher, [&] { return otherHandedOver.load(); });
    other.Stop();

    // Once joined, a thread (a new one, or one whose id comes again) may hand over again.
    std::atomic<bool> againHandedOver = false;
    stopped.Start(
        [&](const std::atomic<bool>&) { againHandedOver = dispatcher.RunAndWait([] {}); });
    PumpUntil(dispatcher, [&] { return againHandedOver.load(); });
    stopped.Stop();
}

TEST(Dispatcher, StoppingTheDispatcherRefusesAndDropsEverything) {
    TQueuedDispatcher dispatcher;
    std::atomic<bool> handedOver = true;
    int posted = 0;
    std::thread worker([&] { handedOver = dispatcher.RunAndWait([] {}); });
    dispatcher.Post([&] { ++posted; });
    WaitUntilPending(dispatcher, 2);
    dispatcher.BeginStopping();
    worker.join();
    EXPECT_FALSE(handedOver);
    dispatcher.Post([&] { ++posted; });
    EXPECT_EQ(dispatcher.RunPending(), 0u);
    EXPECT_EQ(posted, 0);
    bool ran = false;
    EXPECT_FALSE(dispatcher.RunAndWait([&] { ran = true; }))
        << "also the window thread's own hand-over";
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace corvid
