#pragma once

class QTimer;

namespace vexilo::app {

// Waits on the one-shot timer while the window's events go on being handled:
// this is where every other handler runs during a monitoring run. The wait
// ends when the timer has been stopped, by its tick or by anyone else.
void WaitInterval(QTimer* timer, int milliseconds);

} // namespace vexilo::app
