#include "ui/qt_dispatcher.h"

namespace corvid {

// The flag is cleared before the queue is taken, so work queued after the take always sends a
// new wake-up.
void TQtDispatcher::WakeWindowThread() {
    if (WakeQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &Receiver,
        [this] {
            WakeQueued = false;
            RunPending();
        },
        Qt::QueuedConnection);
}

} // namespace corvid
