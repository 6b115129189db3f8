#pragma once

#include <cstdint>

namespace vexilo::monitor {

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

// What a process's memory is counted as, for the recorder.
enum class MemoryMeasure {
    Rss,  // the resident set, as QueryProcessMemory counts it
    Anon, // Linux: the resident anonymous memory (RssAnon: heap, stacks), without file pages;
          // Windows: the private bytes (PrivateUsage), committed rather than resident
    Pss,  // Linux: the proportional set size, each shared page divided among its sharers; Windows: none
};

enum class MeasureRead {
    Read,
    Gone,    // ended (or a zombie, or a process with no memory of its own)
    Refused, // there, but not readable by this user
};

// Implemented by each platform.
MeasureRead QueryProcessMeasure(std::uint32_t processId, MemoryMeasure measure, std::uint64_t& bytes);

constexpr std::uint64_t BytesToKiB(std::uint64_t bytes) {
    return bytes >> 10;
}

} // namespace vexilo::monitor
