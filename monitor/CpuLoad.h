#pragma once

#include <cstdint>

namespace vexilo::monitor {

// Cumulative CPU times since boot, summed over all processors, in the
// platform's own unit. Kernel time counts idle time in, as Windows reports it.
struct CpuTimes {
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
};

// Implemented by each platform.
bool ReadCpuTimes(CpuTimes& times);

// Turns successive readings into the load, in percent, since the previous one.
class CpuLoadMeter {
public:
    int Update(const CpuTimes& now);
    int LastLoad() const { return lastLoad_; }

private:
    CpuTimes previous_; // zero at first, so the first load is the average since boot
    int lastLoad_ = 0;
};

// The system CPU load since the previous call, 0..100. One meter serves the
// whole program, so successive runs continue from each other's readings.
int SystemCpuLoad();

} // namespace vexilo::monitor
