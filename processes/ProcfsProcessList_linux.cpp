/*
 * Lists the processes under a proc root and gives each one a name. ListProcessesIn takes the pids
 * from NumericEntriesIn, which keeps only the directory entries that ParsePid accepts. It reads
 * each pid's comm through procfs::ReadFile, and reads cmdline only when comm may have been cut
 * short. ChooseProcessName then picks between the two names, and a pid whose comm cannot be read
 * is left out of the list.
 */
#include "ProcFile.h"
#include "ProcfsProcessList.h"

#include <charconv>
#include <dirent.h>
#include <memory>

namespace vexilo::processes {
namespace {

// The kernel keeps at most TASK_COMM_LEN - 1 = 15 characters of the name.
constexpr std::size_t kCommLength = 15;

} // namespace

std::optional<std::uint32_t> ParsePid(std::string_view text) {
    // Refusing an empty text or a first character outside 1 to 9 keeps "0", "007" and names such
    // as "self" out; from_chars alone would take the digits of "007".
    if (text.empty() || text.front() < '1' || text.front() > '9')
        return std::nullopt;
    std::uint32_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // Trailing characters ("12a") fail here, and so does a value past the uint32 range, which
    // from_chars reports as result_out_of_range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return pid;
}

std::vector<std::uint32_t> NumericEntriesIn(const std::string& folder) {
    std::vector<std::uint32_t> ids;
    // closedir is the deleter, so the directory is closed on every return; a folder that cannot be
    // opened gives an empty list.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return ids;
    // "." and "..", like any other name that is not a pid, fail ParsePid and are skipped.
    while (const dirent* entry = ::readdir(dir.get()))
        if (const auto id = ParsePid(entry->d_name))
            ids.push_back(*id);
    return ids;
}

std::string ChooseProcessName(std::string_view comm, std::string_view cmdline) {
    // comm is read with its trailing newline; stripping it lets a full 15-character name measure
    // exactly 15.
    if (!comm.empty() && comm.back() == '\n')
        comm.remove_suffix(1);
    // A name of 14 characters or fewer is shorter than the kernel's limit, so it is whole: "bash"
    // returns at once.
    if (comm.size() < kCommLength)
        return std::string(comm);
    // A 15-character comm may be cut short; the first argument usually holds
    // the full path. Kernel threads have an empty cmdline and keep their comm.
    std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (const auto slash = argv0.rfind('/'); slash != std::string_view::npos)
        argv0.remove_prefix(slash + 1);
    // argv0 wins only when it extends comm: comm "systemd-journal" and argv0 "systemd-journald"
    // give "systemd-journald"; an empty or unrelated argv0 leaves comm.
    if (argv0.size() > comm.size() && argv0.substr(0, comm.size()) == comm)
        return std::string(argv0);
    return std::string(comm);
}

std::vector<ProcessInfo> ListProcessesIn(const std::string& procRoot) {
    std::vector<ProcessInfo> processes;
    std::string comm;
    std::string cmdline;
    std::string path;
    for (const std::uint32_t pid : NumericEntriesIn(procRoot)) {
        ProcessInfo process;
        process.pid = pid;
        // path is reused for every pid, and base marks where "procRoot/PID" ends, so each file
        // name can be appended and then cut off again.
        path.assign(procRoot).append("/").append(std::to_string(pid));
        const std::size_t base = path.size();
        if (!procfs::ReadFile(path.append("/comm"), comm))
            continue; // vanished since readdir
        // comm still holds its newline here; only a comm that may be cut costs the second read of
        // cmdline.
        const bool mayBeCut = comm.size() >= kCommLength;
        path.resize(base);
        if (mayBeCut && !procfs::ReadFile(path.append("/cmdline"), cmdline))
            cmdline.clear();
        process.name = ChooseProcessName(comm, mayBeCut ? cmdline : std::string_view());
        processes.push_back(std::move(process));
    }
    return processes;
}

} // namespace vexilo::processes
