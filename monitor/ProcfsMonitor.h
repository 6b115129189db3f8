#pragma once

#include "CpuLoad.h"
#include "ProcessMemory.h"

#include <string>
#include <string_view>

namespace vexilo::monitor {

// VmRSS and VmHWM of the text of /proc/PID/status.
bool ParseStatusMemory(std::string_view status, ProcessMemoryCounters& counters);
// The first "cpu" line of the text of /proc/stat.
bool ParseStatCpuTimes(std::string_view stat, CpuTimes& times);

// The field of that name in kB ("RssAnon:", "Pss:") of the text of
// /proc/PID/status or /proc/PID/smaps_rollup, in bytes.
bool ParseKiBField(std::string_view text, std::string_view key, std::uint64_t& bytes);
// The first three fields of the text of /proc/PID/statm, in pages: the
// virtual size, the resident set (VmRSS) and its file-backed and shared
// memory pages (RssFile + RssShmem), so resident - shared is RssAnon.
struct StatmPages {
    std::uint64_t size = 0, resident = 0, shared = 0;
};
bool ParseStatm(std::string_view statm, StatmPages& pages);
// Rss and anon from statm; Pss from smaps_rollup (Linux 4.14), which walks
// the process's page tables, and needs the rights to trace the process.
MeasureRead QueryProcessMeasureIn(const std::string& procRoot, std::uint32_t processId, MemoryMeasure measure,
                                  std::uint64_t& bytes);

bool QueryProcessMemoryIn(const std::string& procRoot, std::uint32_t processId,
                          ProcessMemoryCounters& counters);
bool ReadCpuTimesIn(const std::string& procRoot, CpuTimes& times);

} // namespace vexilo::monitor
