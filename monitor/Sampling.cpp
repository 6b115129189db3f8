/*
 * Takes one cycle's reading and paces the cycles. TakeReading converts the platform's byte
 * counters to KiB and adds the one shared CPU load. SamplePacer keeps an exact due time: WaitMs
 * advances it by one interval per call, and Shift moves it.
 */
#include "Sampling.h"

#include "CpuLoad.h"
#include "ProcessMemory.h"

namespace vexilo::monitor {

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

void SamplePacer::MarkSample(Clock::time_point now) {
    if (!due_)
        due_ = now;
}

int SamplePacer::WaitMs(int intervalMs, Clock::time_point now) {
    MarkSample(now);
    *due_ += std::chrono::milliseconds(intervalMs);
    // Overran: due 1000 ms, interval 500, now 1700 gives 1500 ≤ 1700, so wait 0 and restart from
    // 1700.
    if (*due_ <= now) {
        due_ = now;
        return 0;
    }
    // Timers count whole milliseconds: round up, so a sample never comes
    // early; the next due time is kept exact.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due_ - now);
    return static_cast<int>(wait.count());
}

void SamplePacer::Shift(Clock::duration shift) {
    if (due_)
        *due_ += shift;
}

int HalfSecondPhaseShiftMs(int intervalMs, int msIntoSecond) {
    if (intervalMs % 1000 != 0)
        return 0;
    // At 800 ms into a second: (500 − 800 + 1000) % 1000 = 700, over 500, so −300.
    const int shift = (500 - msIntoSecond % 1000 + 1000) % 1000; // 0..999 later
    return shift > 500 ? shift - 1000 : shift;
}

} // namespace vexilo::monitor
