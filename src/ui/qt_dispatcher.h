#pragma once

#include "foundation/dispatcher.h"

#include <QObject>

#include <atomic>

namespace corvid {

// The dispatcher of a Qt program: the window thread is the thread that made it (the one running
// the event loop), and queued work runs from that loop. A worker waiting in RunAndWait waits on
// a condition variable rather than in a blocking queued call, so stopping can release it.
//
// Threads: as TDispatcher; made and destroyed on the window thread.
class TQtDispatcher : public TQueuedDispatcher {
public:
    TQtDispatcher() : Receiver(*this) {}

protected:
    void WakeWindowThread() override;

private:
    // Lives on the window thread; pending wake-ups die with it, so none reaches a dispatcher
    // that is gone.
    class TReceiver : public QObject {
    public:
        explicit TReceiver(TQtDispatcher& dispatcher) : Dispatcher(dispatcher) {}
        bool event(QEvent* event) override;

    private:
        TQtDispatcher& Dispatcher;
    };

    TReceiver Receiver;
    // One wake-up on its way at a time: a burst of posts costs one event.
    std::atomic<bool> WakeQueued = false;
};

} // namespace corvid
