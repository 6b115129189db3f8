#pragma once

#include "ProcessList.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexilo::procfs {

// Lists the numeric entries of procRoot (normally "/proc") in directory order.
std::vector<ProcessInfo> ListProcessesIn(const std::string& procRoot);

// The executable name from the text of /proc/PID/comm and /proc/PID/cmdline.
std::string ChooseProcessName(std::string_view comm, std::string_view cmdline);

} // namespace vexilo::procfs
