#pragma once

#include <cstdint>

namespace vexilo {

// Memory counters of one process, in bytes: the resident set (what Windows
// calls the working set) and its peak over the life of the process.
struct ProcessMemoryCounters {
    std::uint64_t workingSetBytes = 0;
    std::uint64_t peakWorkingSetBytes = 0;
};

// Implemented by each platform. False, never an exception, when the process
// cannot be read: pid 0, a process that has ended, access refused, or a
// process without memory of its own (a kernel thread).
bool QueryProcessMemory(std::uint32_t processId, ProcessMemoryCounters& counters);

constexpr std::uint64_t BytesToKiB(std::uint64_t bytes) {
    return bytes >> 10;
}

} // namespace vexilo
