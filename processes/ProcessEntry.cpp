#include "ProcessList.h"

namespace vexilo {

std::string FormatProcessEntry(const ProcessInfo& process) {
    return std::to_string(process.pid) + " | " + process.name;
}

} // namespace vexilo
