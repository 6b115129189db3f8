/*
 * Binds the process listing and tree queries to the procfs readers, rooted at the live /proc.
 */
#include "ProcessList.h"
#include "ProcfsProcessList.h"
#include "ProcfsProcessTree.h"

namespace vexilo::processes {

std::vector<ProcessInfo> ListProcesses() {
    return ListProcessesIn("/proc");
}

std::vector<std::uint32_t> ProcessTree(std::uint32_t pid) {
    return ProcessTreeIn("/proc", pid);
}

} // namespace vexilo::processes
