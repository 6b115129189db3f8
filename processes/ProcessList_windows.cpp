#include "ProcessList.h"

#include <windows.h>
// windows.h first: the tool-help header builds on its types.
#include <map>
#include <set>
#include <tlhelp32.h>

namespace vexilo::processes {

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

std::vector<std::uint32_t> ProcessTree(std::uint32_t pid) {
    // Windows keeps no list of children: every process's parent, from one
    // snapshot. A parent id can outlive its process and be reused, so a
    // long-gone parent's pid may adopt strangers; a started command's own
    // tree is better told by a job object.
    std::multimap<std::uint32_t, std::uint32_t> children;
    bool there = false;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    if (::Process32First(snapshot, &entry)) {
        do {
            there = there || entry.th32ProcessID == pid;
            if (entry.th32ProcessID != entry.th32ParentProcessID)
                children.emplace(entry.th32ParentProcessID, entry.th32ProcessID);
        } while (::Process32Next(snapshot, &entry));
    }
    ::CloseHandle(snapshot);
    if (!there)
        return {};
    std::vector<std::uint32_t> tree = {pid};
    std::set<std::uint32_t> seen = {pid};
    for (std::size_t next = 0; next < tree.size(); ++next) {
        const auto [first, last] = children.equal_range(tree[next]);
        for (auto it = first; it != last; ++it)
            if (seen.insert(it->second).second)
                tree.push_back(it->second);
    }
    return tree;
}

} // namespace vexilo::processes
