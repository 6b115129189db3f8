#include "ProcFile.h"
#include "ProcfsProcessList.h"

#include <charconv>
#include <dirent.h>
#include <memory>

namespace vexilo::procfs {
namespace {

// The kernel keeps at most TASK_COMM_LEN - 1 = 15 characters of the name.
constexpr std::size_t kCommLength = 15;

bool ParsePid(const char* text, std::uint32_t& pid) {
    const std::string_view view(text);
    if (view.empty() || view.front() < '1' || view.front() > '9')
        return false;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), pid);
    return error == std::errc() && end == view.data() + view.size();
}

} // namespace

std::string ChooseProcessName(std::string_view comm, std::string_view cmdline) {
    if (!comm.empty() && comm.back() == '\n')
        comm.remove_suffix(1);
    if (comm.size() < kCommLength)
        return std::string(comm);
    // A 15-character comm may be cut short; the first argument usually holds
    // the full path. Kernel threads have an empty cmdline and keep their comm.
    std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (const auto slash = argv0.rfind('/'); slash != std::string_view::npos)
        argv0.remove_prefix(slash + 1);
    if (argv0.size() > comm.size() && argv0.substr(0, comm.size()) == comm)
        return std::string(argv0);
    return std::string(comm);
}

std::vector<ProcessInfo> ListProcessesIn(const std::string& procRoot) {
    std::vector<ProcessInfo> processes;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(procRoot.c_str()), ::closedir);
    if (!dir)
        return processes;
    std::string comm;
    std::string cmdline;
    std::string path;
    while (const dirent* entry = ::readdir(dir.get())) {
        ProcessInfo process;
        if (!ParsePid(entry->d_name, process.pid))
            continue;
        path.assign(procRoot).append("/").append(entry->d_name);
        const std::size_t base = path.size();
        if (!ReadFile(path.append("/comm"), comm))
            continue; // vanished since readdir
        const bool mayBeCut = comm.size() >= kCommLength;
        path.resize(base);
        if (mayBeCut && !ReadFile(path.append("/cmdline"), cmdline))
            cmdline.clear();
        process.name = ChooseProcessName(comm, mayBeCut ? cmdline : std::string_view());
        processes.push_back(std::move(process));
    }
    return processes;
}

} // namespace vexilo::procfs
