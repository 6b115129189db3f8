#pragma once

#include "CpuLoad.h"
#include "ProcessMemory.h"

#include <string>
#include <string_view>

namespace vexilo::procfs {

// VmRSS and VmHWM of the text of /proc/PID/status.
bool ParseStatusMemory(std::string_view status, ProcessMemoryCounters& counters);
// The first "cpu" line of the text of /proc/stat.
bool ParseStatCpuTimes(std::string_view stat, CpuTimes& times);

bool QueryProcessMemoryIn(const std::string& procRoot, std::uint32_t processId,
                          ProcessMemoryCounters& counters);
bool ReadCpuTimesIn(const std::string& procRoot, CpuTimes& times);

} // namespace vexilo::procfs
