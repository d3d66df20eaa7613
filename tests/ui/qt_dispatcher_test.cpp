#include "foundation/worker_thread.h"
#include "ui/qt_dispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The test's thread runs the application's event loop: it is the window thread. Workers are
// real threads; the loop runs until they are done, never for a time.

namespace corvid {
namespace {

// Every worker ends with a post, which wakes the loop after its last change to done.
void RunEventsUntil(const std::atomic<bool>& done) {
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WaitUntilPending(const TQtDispatcher& dispatcher, size_t count) {
    while (dispatcher.PendingCount() < count)
        std::this_thread::yield();
}

TEST(QtDispatcher, AWorkersHandOverRunsFromTheEventLoopOnTheWindowThread) {
    TQtDispatcher dispatcher;
    std::thread::id ranOn;
    std::atomic<bool> handedOver = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        handedOver = dispatcher.RunAndWait([&] { ranOn = std::this_thread::get_id(); });
        done = true;
        dispatcher.Post([] {});
    });
    RunEventsUntil(done);
    worker.join();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(QtDispatcher, PostsFromSeveralThreadsAllArrive) {
    TQtDispatcher dispatcher;
    constexpr int Threads = 3;
    constexpr int PostsEach = 300;
    int arrived = 0; // window thread only
    std::atomic<bool> done = false;
    std::vector<std::thread> workers;
    for (int thread = 0; thread < Threads; ++thread)
        workers.emplace_back([&] {
            for (int index = 0; index < PostsEach; ++index)
                dispatcher.Post([&] {
                    ++arrived;
                    if (arrived == Threads * PostsEach)
                        done = true;
                });
        });
    RunEventsUntil(done);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(arrived, Threads * PostsEach);
}

TEST(QtDispatcher, RunAndWaitOnTheWindowThreadRunsAtOnce) {
    TQtDispatcher dispatcher;
    bool ran = false;
    EXPECT_TRUE(dispatcher.RunAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// The window thread stops a worker that waits for it, without running its event loop: the stop
// returns, the worker is told no, and its work does not run later from the loop either.
TEST(QtDispatcher, StoppingAWorkerWaitingInRunAndWaitReleasesAndRefusesIt) {
    TQtDispatcher dispatcher;
    TWorkerThread worker(dispatcher);
    std::atomic<bool> handedOver = true;
    bool ran = false;
    worker.Start(
        [&](const std::atomic<bool>&) { handedOver = dispatcher.RunAndWait([&] { ran = true; }); });
    WaitUntilPending(dispatcher, 1);
    worker.Stop();
    EXPECT_FALSE(handedOver);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtDispatcher, WorkPostedToADispatcherThatIsGoneNeverRuns) {
    auto dispatcher = std::make_unique<TQtDispatcher>();
    bool ran = false;
    std::thread worker([&] { dispatcher->Post([&] { ran = true; }); });
    worker.join();
    dispatcher.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace corvid
