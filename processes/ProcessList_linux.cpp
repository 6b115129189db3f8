#include "ProcessList.h"
#include "ProcfsProcessList.h"
#include "ProcfsProcessTree.h"

namespace vexilo {

std::vector<ProcessInfo> ListProcesses() {
    return procfs::ListProcessesIn("/proc");
}

std::vector<std::uint32_t> ProcessTree(std::uint32_t pid) {
    return procfs::ProcessTreeIn("/proc", pid);
}

} // namespace vexilo
