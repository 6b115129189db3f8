#pragma once

class QApplication;

// The window's look: one style sheet compiled into the program.
void ApplySkin(QApplication& app);
