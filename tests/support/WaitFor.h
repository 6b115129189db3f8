#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Waits until holds() is true, looking every 5 ms; false when it still is not
// after `seconds`, a limit only a fault reaches. For plain C++ tests; widget
// tests use WaitUntil, which keeps Qt's events flowing.
inline bool WaitFor(const std::function<bool()>& holds, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(5)); // the look's interval, not a wait for an event
    }
    return true;
}

} // namespace testing_support
