#include "WaitInterval.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

namespace vexilo::app {

void WaitInterval(QTimer* timer, int milliseconds) {
    if (milliseconds <= 0) {
        // No time left to wait, but a Stop click must still get through.
        QCoreApplication::processEvents();
        return;
    }
    timer->setInterval(milliseconds);
    // On Windows a precise timer's tick is a posted event. When it is handled
    // on entry to processEvents, before any message, that call goes on to wait
    // for a message that may not come for seconds; interrupting it returns
    // at once.
    const QMetaObject::Connection wake = QObject::connect(
        timer, &QTimer::timeout, timer, [] { QAbstractEventDispatcher::instance()->interrupt(); });
    timer->start();
    // Sleep until the next event arrives and handle it at once, rather than
    // polling: the interval stays what was set and input is never held back.
    while (timer->isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(wake);
}

} // namespace vexilo::app
