#include "WaitInterval.h"

#include <QCoreApplication>
#include <QTimer>

void WaitInterval(QTimer* timer, int milliseconds) {
    if (milliseconds <= 0) {
        // No time left to wait, but a Stop click must still get through.
        QCoreApplication::processEvents();
        return;
    }
    timer->setInterval(milliseconds);
    timer->start();
    // Sleep until the next event arrives and handle it at once, rather than
    // polling: the interval stays what was set and input is never held back.
    while (timer->isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
