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
    // Moves the sample due next, and the schedule with it, by shift (either
    // way): for a schedule held at a phase of the wall clock.
    void Shift(Clock::duration shift);

private:
    std::optional<Clock::time_point> due_;
};

// The log keeps whole seconds of the wall clock. Samples a whole number of
// seconds apart, taken near a second's boundary, fall now into one second,
// now into the next: one second is logged twice and its neighbour not at all.
// How far to move a sample due msIntoSecond into its wall-clock second so
// that it falls half-way through it, at most half a second either way; none
// for other intervals, whose samples share seconds anyway.
int HalfSecondPhaseShiftMs(int intervalMs, int msIntoSecond);

} // namespace vexilo::monitor
