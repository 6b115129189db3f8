#include "ProcFile.h"
#include "ProcfsMonitor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unistd.h>

namespace vexilo::monitor {
namespace {

bool ParseNumber(std::string_view& text, std::uint64_t& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

} // namespace

// "VmRSS:\t  123456 kB": the kernel always writes these in kB (KiB).
bool ParseKiBField(std::string_view text, std::string_view key, std::uint64_t& bytes) {
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        if (at == 0 || text[at - 1] == '\n')
            break;
        at += key.size();
    }
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = text.substr(at + key.size());
    std::uint64_t kib = 0;
    if (!ParseNumber(rest, kib) || rest.substr(0, 3) != " kB")
        return false;
    bytes = kib << 10;
    return true;
}

bool ParseStatusMemory(std::string_view status, ProcessMemoryCounters& counters) {
    // Kernel threads have no VmRSS/VmHWM lines: they own no memory of their own.
    ProcessMemoryCounters read;
    if (!ParseKiBField(status, "VmRSS:", read.workingSetBytes) ||
        !ParseKiBField(status, "VmHWM:", read.peakWorkingSetBytes))
        return false;
    counters = read;
    return true;
}

bool ParseStatCpuTimes(std::string_view stat, CpuTimes& times) {
    // "cpu  user nice system idle iowait irq softirq steal guest guest_nice"
    // in USER_HZ ticks. Kernels before 2.6.11 stop after softirq or earlier;
    // missing fields count as 0. guest time is already inside user.
    if (stat.substr(0, 4) != "cpu ")
        return false;
    std::string_view rest = stat.substr(4, stat.find('\n') - 4);
    enum { User, Nice, System, Idle, IoWait, Irq, SoftIrq, Steal, Count };
    std::array<std::uint64_t, Count> field{};
    int parsed = 0;
    while (parsed < Count && ParseNumber(rest, field[parsed]))
        ++parsed;
    if (parsed < Idle + 1)
        return false;
    times.idle = field[Idle] + field[IoWait];
    times.kernel = field[System] + field[Irq] + field[SoftIrq] + times.idle;
    times.user = field[User] + field[Nice] + field[Steal];
    return true;
}

bool QueryProcessMemoryIn(const std::string& procRoot, std::uint32_t processId,
                          ProcessMemoryCounters& counters) {
    if (processId == 0) // the idle task: no /proc entry, nothing to read
        return false;
    thread_local std::string status;
    return procfs::ReadFileKeptOpen(procRoot + "/" + std::to_string(processId) + "/status", status) &&
           ParseStatusMemory(status, counters);
}

bool ParseStatm(std::string_view statm, StatmPages& pages) {
    // "size resident shared text lib data dt", in pages.
    return ParseNumber(statm, pages.size) && ParseNumber(statm, pages.resident) &&
           ParseNumber(statm, pages.shared);
}

MeasureRead QueryProcessMeasureIn(const std::string& procRoot, std::uint32_t processId, MemoryMeasure measure,
                                  std::uint64_t& bytes) {
    const std::string folder = procRoot + "/" + std::to_string(processId);
    // statm rather than status: the same counters, at half the kernel's cost
    // of writing status, which a tree pays for each of its processes.
    std::string text;
    StatmPages pages;
    if (!procfs::ReadFile(folder + "/statm", text) || !ParseStatm(text, pages) || pages.size == 0)
        return MeasureRead::Gone; // a zombie, or a process ending, has no memory left
    static const std::uint64_t pageBytes = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (measure == MemoryMeasure::Rss) {
        bytes = pages.resident * pageBytes;
        return MeasureRead::Read;
    }
    if (measure == MemoryMeasure::Anon) {
        bytes = (pages.resident - std::min(pages.shared, pages.resident)) * pageBytes;
        return MeasureRead::Read;
    }
    // smaps_rollup needs the rights to trace the process: another user's
    // process shows its statm to all, but not this.
    if (!procfs::ReadFile(folder + "/smaps_rollup", text))
        return MeasureRead::Refused;
    // Empty for a process whose memory went after statm was read.
    return ParseKiBField(text, "Pss:", bytes) ? MeasureRead::Read : MeasureRead::Gone;
}

bool ReadCpuTimesIn(const std::string& procRoot, CpuTimes& times) {
    thread_local std::string stat;
    return procfs::ReadFileKeptOpen(procRoot + "/stat", stat) && ParseStatCpuTimes(stat, times);
}

} // namespace vexilo::monitor
