#pragma once

#include "ProcessList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo::processes {

// A pid or thread id as /proc names it: digits, the first not 0.
std::optional<std::uint32_t> ParsePid(std::string_view text);

// The numeric entries of a folder in directory order: the pids of /proc, the
// thread ids of /proc/PID/task. None when it cannot be read.
std::vector<std::uint32_t> NumericEntriesIn(const std::string& folder);

// Lists the numeric entries of procRoot (normally "/proc") in directory order.
std::vector<ProcessInfo> ListProcessesIn(const std::string& procRoot);

// The executable name from the text of /proc/PID/comm and /proc/PID/cmdline.
std::string ChooseProcessName(std::string_view comm, std::string_view cmdline);

} // namespace vexilo::processes
