#pragma once

#include "Measure.h"
#include "Sampling.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace vexilo::recorder {

class Command;

// The process being recorded, alone or with its descendants, and one reading
// of it at a time in the measure chosen. Plain rss of one process reads as
// the window does, the kernel's peak (VmHWM) with it; any other measure
// gives the highest total seen in this recording as the peak.
class WatchedProcesses {
public:
    // command: the command started, whose whole tree the platform keeps
    // (Command::Tree); none for a running process. Says once on notes when a
    // process of the tree cannot be read.
    WatchedProcesses(std::uint32_t pid, LogMeasure measure, Command* command, std::ostream& notes);

    // Nothing once there is nothing left to read: the process ended or
    // cannot be read, or with children, no process of the tree lives.
    std::optional<monitor::ProcessReading> Take();
    // The memory alone, the CPU load left to the next sample: for a mark.
    struct Memory {
        std::int64_t curr = 0, peak = 0; // KiB
    };
    std::optional<Memory> ReadMemory();

    // Another process of the name takes the place of the one that ended.
    void Follow(std::uint32_t pid);
    std::uint32_t pid() const { return pid_; }
    const LogMeasure& measure() const { return measure_; }
    std::size_t processes() const { return processes_; } // counted in the last reading that gave one
    std::size_t mostProcesses() const { return mostProcesses_; }
    // Processes that were there but could not be read, each counted once.
    std::size_t unreadable() const { return unreadable_.size(); }
    // The processes of the tree that live now, the command not among them:
    // after it ended, those it left behind.
    std::vector<std::uint32_t> LivingBesidesCommand() const;
    // Every process watched so far: the first, those it was followed by, and
    // with children every one of a tree that was read.
    const std::set<std::uint32_t>& seen() const { return seen_; }
    // How long the memory of the last reading took to read.
    std::chrono::steady_clock::duration readTime() const { return readTime_; }

private:
    std::vector<std::uint32_t> Processes() const;

    std::uint32_t pid_;
    LogMeasure measure_;
    Command* command_;
    std::ostream& notes_;
    std::size_t processes_ = 0, mostProcesses_ = 0;
    std::int64_t highest_ = 0;
    std::set<std::uint32_t> unreadable_, seen_;
    std::chrono::steady_clock::duration readTime_{};
};

} // namespace vexilo::recorder
