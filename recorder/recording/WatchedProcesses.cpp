/*
 * Reads the memory of the watched process, or of its whole tree, in the chosen measure, and keeps
 * counts across readings: processes read, the most at once, the highest total, every pid seen and
 * those refused. Take adds the system CPU load to ReadMemory's figures. Follow moves to another
 * pid and restarts the last count, the highest total and the refused set, but keeps the most at
 * once and the pids seen.
 */
#include "WatchedProcesses.h"

#include "CpuLoad.h"
#include "Platform.h"
#include "ProcessList.h"
#include "ProcessMemory.h"

#include <algorithm>

namespace vexilo::recorder {

WatchedProcesses::WatchedProcesses(std::uint32_t pid, LogMeasure measure, Command* command,
                                   std::ostream& notes)
    : pid_(pid), measure_(measure), command_(command), notes_(notes), seen_{pid} {}

void WatchedProcesses::Follow(std::uint32_t pid) {
    pid_ = pid;
    seen_.insert(pid);
    processes_ = 0;
    highest_ = 0;
    unreadable_.clear();
}

std::vector<std::uint32_t> WatchedProcesses::Processes() const {
    // Without children, only the one pid. A started command's tree comes from the command; a
    // running process's tree is listed from its pid.
    if (!measure_.children)
        return {pid_};
    if (command_)
        return command_->Tree();
    return processes::ProcessTree(pid_);
}

std::optional<monitor::ProcessReading> WatchedProcesses::Take() {
    const std::optional<Memory> memory = ReadMemory();
    if (!memory)
        return std::nullopt;
    return monitor::ProcessReading{memory->curr, memory->peak, monitor::SystemCpuLoad()};
}

std::optional<WatchedProcesses::Memory> WatchedProcesses::ReadMemory() {
    const auto started = std::chrono::steady_clock::now();
    if (measure_.plain()) {
        monitor::ProcessMemoryCounters counters;
        const bool read = monitor::QueryProcessMemory(pid_, counters);
        // The time is kept even when the read fails.
        readTime_ = std::chrono::steady_clock::now() - started;
        if (!read)
            return std::nullopt;
        // One process is read, so one is counted; the peak is the kernel's, not highest_.
        processes_ = mostProcesses_ = 1;
        return Memory{static_cast<std::int64_t>(monitor::BytesToKiB(counters.workingSetBytes)),
                      static_cast<std::int64_t>(monitor::BytesToKiB(counters.peakWorkingSetBytes))};
    }
    std::uint64_t total = 0;
    std::size_t counted = 0;
    for (const std::uint32_t pid : Processes()) {
        std::uint64_t bytes = 0;
        switch (monitor::QueryProcessMeasure(pid, measure_.memory, bytes)) {
        case monitor::MeasureRead::Read:
            seen_.insert(pid);
            total += bytes;
            ++counted;
            break;
        case monitor::MeasureRead::Refused:
            // Left out, the total is low, and a gate on it passes what it
            // should not: said the first time.
            if (unreadable_.insert(pid).second && unreadable_.size() == 1)
                notes_ << "vexilo-record: process " << pid
                       << " cannot be read (no rights to it?) and is not counted, so the totals are "
                          "low; the summary counts such processes\n";
            break;
        case monitor::MeasureRead::Gone: // ended between the listing and the read
            break;
        }
    }
    readTime_ = std::chrono::steady_clock::now() - started;
    // Nothing counted, every process gone or refused, reads as nothing left to read.
    if (counted == 0)
        return std::nullopt;
    processes_ = counted;
    mostProcesses_ = std::max(mostProcesses_, processes_);
    const auto curr = static_cast<std::int64_t>(monitor::BytesToKiB(total));
    // The peak is the highest total since the start or the last Follow: totals of 100, 300 and 200
    // KiB give peaks of 100, 300 and 300.
    highest_ = std::max(highest_, curr);
    return Memory{curr, highest_};
}

std::vector<std::uint32_t> WatchedProcesses::LivingBesidesCommand() const {
    std::vector<std::uint32_t> others;
    for (const std::uint32_t pid : Processes()) {
        std::uint64_t bytes = 0;
        // Any answer but Gone counts the process as living, a refused one too; the rss read only
        // probes, and its bytes go unused.
        if (pid != pid_ && monitor::QueryProcessMeasure(pid, monitor::MemoryMeasure::Rss, bytes) !=
                               monitor::MeasureRead::Gone)
            others.push_back(pid);
    }
    return others;
}

} // namespace vexilo::recorder
