/*
 * Finds running processes by name and waits until exactly one is running. LivingNamed leaves out
 * this process and any process whose memory read reports it gone. WaitForOneNamed polls
 * LivingNamed until one remains, the deadline passes, or a stop is requested.
 */
#include "Follow.h"

#include "Platform.h"
#include "ProcessList.h"
#include "ProcessMemory.h"

#include <algorithm>
#include <utility>

namespace vexilo::recorder {

std::vector<std::uint32_t> LivingNamed(const std::string& name) {
    std::vector<std::uint32_t> living;
    for (const processes::ProcessInfo& process : processes::ListProcesses()) {
        std::uint64_t bytes = 0;
        if (process.name == name && process.pid != OwnProcessId() &&
            monitor::QueryProcessMeasure(process.pid, monitor::MemoryMeasure::Rss, bytes) !=
                monitor::MeasureRead::Gone)
            living.push_back(process.pid);
    }
    return living;
}

std::optional<std::uint32_t> WaitForOneNamed(const NameWait& wait) {
    bool toldSeveral = false;
    while (!StopRequested()) {
        const std::vector<std::uint32_t> living = LivingNamed(wait.name);
        if (living.size() == 1)
            return living.front();
        // The exchange makes several fire at most once per wait, the first time more than one is
        // found.
        if (living.size() > 1 && !std::exchange(toldSeveral, true) && wait.several)
            wait.several(living.size());
        const auto now = std::chrono::steady_clock::now();
        if (now >= wait.until)
            return std::nullopt;
        // Rounding up keeps the final sleep from ending just short of the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait.until - now).count();
        SleepUnlessWoken(static_cast<int>(std::min<long long>(left, wait.lookEveryMs)), nullptr, wait.wakeOn);
        if (wait.meanwhile)
            wait.meanwhile();
    }
    // A stop request gives nullopt, the same as a deadline that has passed.
    return std::nullopt;
}

} // namespace vexilo::recorder
