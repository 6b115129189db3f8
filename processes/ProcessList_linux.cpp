#include "ProcessList.h"
#include "ProcfsProcessList.h"

namespace vexilo {

std::vector<ProcessInfo> ListProcesses() {
    return procfs::ListProcessesIn("/proc");
}

} // namespace vexilo
