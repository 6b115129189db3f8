#pragma once

class QApplication;

namespace vexilo::app {

// The window's look: one style sheet compiled into the program.
void ApplySkin(QApplication& app);

} // namespace vexilo::app
