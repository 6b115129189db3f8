#include "CpuLoad.h"
#include "ProcessMemory.h"
#include "ProcfsMonitor.h"

namespace vexilo {

bool QueryProcessMemory(std::uint32_t processId, ProcessMemoryCounters& counters) {
    return procfs::QueryProcessMemoryIn("/proc", processId, counters);
}

MeasureRead QueryProcessMeasure(std::uint32_t processId, MemoryMeasure measure, std::uint64_t& bytes) {
    return procfs::QueryProcessMeasureIn("/proc", processId, measure, bytes);
}

bool ReadCpuTimes(CpuTimes& times) {
    return procfs::ReadCpuTimesIn("/proc", times);
}

} // namespace vexilo
