#include "CpuLoad.h"
#include "ProcessMemory.h"

#include <windows.h>
// windows.h first: the process-status header builds on its types.
#include <psapi.h>

namespace vexilo::monitor {
namespace {

// The rights to query a process's information and to read its memory.
constexpr DWORD kQueryAndRead = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ; // 0x0410

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// An ended process can still be opened by its pid, and its counters still
// read, while any program holds a handle to it (its parent, a task manager):
// its exit code tells. (A process that exits with 259, STILL_ACTIVE, is
// taken for running until it is gone; Windows offers no better test with
// these rights.)
bool Ended(HANDLE process) {
    DWORD code = 0;
    return ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
}

} // namespace

bool QueryProcessMemory(std::uint32_t processId, ProcessMemoryCounters& counters) {
    const HANDLE process = ::OpenProcess(kQueryAndRead, FALSE, processId);
    if (!process)
        return false;
    PROCESS_MEMORY_COUNTERS info{};
    info.cb = sizeof info;
    // kernel32's own copy of GetProcessMemoryInfo: no psapi.dll needed.
    const bool read = ::K32GetProcessMemoryInfo(process, &info, sizeof info) && !Ended(process);
    ::CloseHandle(process);
    if (!read)
        return false;
    counters.workingSetBytes = info.WorkingSetSize;
    counters.peakWorkingSetBytes = info.PeakWorkingSetSize;
    return true;
}

MeasureRead QueryProcessMeasure(std::uint32_t processId, MemoryMeasure measure, std::uint64_t& bytes) {
    const HANDLE process = ::OpenProcess(kQueryAndRead, FALSE, processId);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED ? MeasureRead::Refused : MeasureRead::Gone;
    PROCESS_MEMORY_COUNTERS_EX info{};
    info.cb = sizeof info;
    const bool read =
        ::K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&info), sizeof info);
    const bool ended = Ended(process);
    ::CloseHandle(process);
    if (!read || ended || measure == MemoryMeasure::Pss)
        return MeasureRead::Gone;
    bytes = measure == MemoryMeasure::Anon ? info.PrivateUsage : info.WorkingSetSize;
    return MeasureRead::Read;
}

bool ReadCpuTimes(CpuTimes& times) {
    // 100-ns units since boot over all processors; kernel time counts idle in.
    FILETIME idle, kernel, user;
    if (!::GetSystemTimes(&idle, &kernel, &user))
        return false;
    times.idle = Ticks(idle);
    times.kernel = Ticks(kernel);
    times.user = Ticks(user);
    return true;
}

} // namespace vexilo::monitor
