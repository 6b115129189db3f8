#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace vexilo::monitor {

// What one cycle of a run reads: the process's resident memory and its peak
// in KiB, and the system CPU load in percent since the previous reading.
struct ProcessReading {
    std::int64_t curr = 0;
    std::int64_t peak = 0;
    std::int64_t load = 0;
};

// Nothing when the process can no longer be read.
std::optional<ProcessReading> TakeReading(std::uint32_t processId);

// Keeps the sampling period what the user set. Each sample is due one
// interval after the previous one was due, so neither the cycle's own work
// (query, plot, write) nor a timer that fires late stretches the period. A
// cycle that overran waits nothing, and the schedule starts afresh from it
// rather than rushing to catch up.
class SamplePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The moment of a sample; the first one starts the schedule.
    void MarkSample(Clock::time_point now = Clock::now());
    // Milliseconds to wait for the next sample, interval read afresh.
    int WaitMs(int intervalMs, Clock::time_point now = Clock::now());

private:
    std::optional<Clock::time_point> due_;
};

} // namespace vexilo::monitor
