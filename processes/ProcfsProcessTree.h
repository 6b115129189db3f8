#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo::processes {

// The pids in the text of /proc/PID/task/TID/children ("1234 1240 "): the
// children that thread started and that still live (Linux 3.5, with
// CONFIG_PROC_CHILDREN).
std::vector<std::uint32_t> ParseChildren(std::string_view text);

// The parent's pid from the text of /proc/PID/stat, "pid (comm) state ppid
// ...", where comm may itself hold spaces and parentheses. None when the text
// does not read so.
std::optional<std::uint32_t> ParseStatParent(std::string_view stat);

// The process and all its descendants that live now, the process first, each
// once; empty when the process is not there. It follows every thread's
// children file, so the cost grows with the tree, not with the machine;
// where the kernel has no such files, the parent links of every process.
std::vector<std::uint32_t> ProcessTreeIn(const std::string& procRoot, std::uint32_t pid);

} // namespace vexilo::processes
