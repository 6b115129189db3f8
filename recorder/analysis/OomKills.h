#pragma once

#include "DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// A watched process the kernel's out-of-memory killer ended.
struct OomKill {
    basics::DateTime time = 0; // when the kernel logged it
    std::uint32_t pid = 0;
    std::string name; // as the kernel named it
};

// "# vexilo-record oom-kill<TAB>2026-12-15 10:00:01.250<TAB>1234<TAB>python3".
std::string OomKillLine(const OomKill& kill);
std::optional<OomKill> ParseOomKillLine(std::string_view line);

// A record of the kernel log (/dev/kmsg: "6,1234,5678901234,-;text", the
// third field microseconds since boot) that says the out-of-memory killer
// killed a process: for the whole machine ("Out of memory: Killed process
// 1234 (python3) total-vm:..."), for a memory cgroup ("Memory cgroup out of
// memory: Killed process ..."), or as kernels before 5.1 word both
// ("Killed process 1234 (python3) total-vm:...").
struct KernelOomRecord {
    std::uint32_t pid = 0;
    std::string name;
    std::uint64_t microsSinceBoot = 0;
};
std::optional<KernelOomRecord> ParseKernelOomRecord(std::string_view record);

} // namespace vexilo::recorder
