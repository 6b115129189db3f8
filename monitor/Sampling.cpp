#include "Sampling.h"

#include "CpuLoad.h"
#include "ProcessMemory.h"

#include <cmath>

namespace vexilo {

std::optional<ProcessReading> TakeReading(std::uint32_t processId) {
    ProcessMemoryCounters counters;
    if (!QueryProcessMemory(processId, counters))
        return std::nullopt;
    ProcessReading reading;
    reading.curr = static_cast<std::int64_t>(BytesToKiB(counters.workingSetBytes));
    reading.peak = static_cast<std::int64_t>(BytesToKiB(counters.peakWorkingSetBytes));
    reading.load = SystemCpuLoad();
    return reading;
}

int RemainingWaitMs(int intervalMs, double elapsedMs) {
    const double remaining = intervalMs - elapsedMs;
    return remaining > 0 ? static_cast<int>(std::lround(remaining)) : 0;
}

int SamplePacer::WaitMs(int intervalMs) const {
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - sampledAt_;
    return RemainingWaitMs(intervalMs, elapsed.count());
}

} // namespace vexilo
