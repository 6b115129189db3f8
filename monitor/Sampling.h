#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vexilo {

// What one cycle of a run reads: the process's resident memory and its peak
// in KiB, and the system CPU load in percent since the previous reading.
struct ProcessReading {
    std::int64_t curr = 0;
    std::int64_t peak = 0;
    std::int64_t load = 0;
};

// Nothing when the process can no longer be read.
std::optional<ProcessReading> TakeReading(std::uint32_t processId);

// Milliseconds left of an interval that began elapsedMs ago; 0 when the
// cycle's own work already took the whole interval.
int RemainingWaitMs(int intervalMs, double elapsedMs);

// Keeps the sampling period what the user set: the wait is timed from the
// moment the sample was taken, so querying, plotting and writing do not
// stretch it.
class SamplePacer {
public:
    void MarkSample() { sampledAt_ = std::chrono::steady_clock::now(); }
    int WaitMs(int intervalMs) const;

private:
    std::chrono::steady_clock::time_point sampledAt_ = std::chrono::steady_clock::now();
};

} // namespace vexilo
