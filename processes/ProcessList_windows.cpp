#include "ProcessList.h"

#include <windows.h>
// windows.h first: the tool-help header builds on its types.
#include <tlhelp32.h>

namespace vexilo {

std::vector<ProcessInfo> ListProcesses() {
    std::vector<ProcessInfo> processes;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return processes;
    // The 8-bit record: its size field must hold the size of this build's
    // record (304 bytes on 64-bit builds, 296 on 32-bit ones).
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    if (::Process32First(snapshot, &entry)) {
        do {
            processes.push_back({entry.th32ProcessID, entry.szExeFile});
        } while (::Process32Next(snapshot, &entry));
    }
    ::CloseHandle(snapshot);
    return processes;
}

} // namespace vexilo
