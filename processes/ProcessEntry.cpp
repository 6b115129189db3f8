/*
 * Builds a process box entry: pid 42 named bash gives "42 | bash".
 */
#include "ProcessList.h"

namespace vexilo::processes {

std::string FormatProcessEntry(const ProcessInfo& process) {
    return std::to_string(process.pid) + " | " + process.name;
}

} // namespace vexilo::processes
