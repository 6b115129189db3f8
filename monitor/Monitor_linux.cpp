/*
 * Binds the shared memory and CPU queries to the procfs readers, rooted at the live /proc; those
 * readers take the root as a parameter, so they can also read another tree.
 */
#include "CpuLoad.h"
#include "ProcessMemory.h"
#include "ProcfsMonitor.h"

namespace vexilo::monitor {

bool QueryProcessMemory(std::uint32_t processId, ProcessMemoryCounters& counters) {
    return QueryProcessMemoryIn("/proc", processId, counters);
}

MeasureRead QueryProcessMeasure(std::uint32_t processId, MemoryMeasure measure, std::uint64_t& bytes) {
    return QueryProcessMeasureIn("/proc", processId, measure, bytes);
}

bool ReadCpuTimes(CpuTimes& times) {
    return ReadCpuTimesIn("/proc", times);
}

} // namespace vexilo::monitor
