#include "ui/qt_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvid {

namespace {

QEvent::Type WakeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

// A plain event, made by the worker and deleted by the loop that delivers it, rather than a
// queued call: a queued functor's last reference may be dropped (and the functor deleted) on the
// worker, after the window thread ran it, synchronised only inside Qt where the thread
// sanitizer cannot see it.
void TQtDispatcher::WakeWindowThread() {
    if (WakeQueued.exchange(true))
        return;
    QCoreApplication::postEvent(&Receiver, new QEvent(WakeEventType()));
}

// The flag is cleared before the queue is taken, so work queued after the take always sends a
// new wake-up.
bool TQtDispatcher::TReceiver::event(QEvent* event) {
    if (event->type() != WakeEventType())
        return QObject::event(event);
    Dispatcher.WakeQueued = false;
    Dispatcher.RunPending();
    return true;
}

} // namespace corvid
