#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// --follow: the next process of a name, once the one recorded has ended.
namespace vexilo::recorder {

// The processes of that name that live: a zombie, whose name stays until its
// parent reaps it, and the recorder itself are none of them.
std::vector<std::uint32_t> LivingNamed(const std::string& name);

struct NameWait {
    std::string name;
    std::chrono::steady_clock::time_point until; // time_point::max(): no limit
    int lookEveryMs = 100;
    std::intptr_t wakeOn = -1;                // a handle that cuts a sleep short (marks)
    std::function<void(std::size_t)> several; // told once a wait, when several have the name
    std::function<void()> meanwhile;          // each time it wakes (to take marks)
};

// Waits until exactly one process has the name: its pid; none when a stop
// request came or the time ran out first.
std::optional<std::uint32_t> WaitForOneNamed(const NameWait& wait);

} // namespace vexilo::recorder
