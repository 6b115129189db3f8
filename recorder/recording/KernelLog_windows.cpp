#include "KernelLog.h"

#include <windows.h>

namespace vexilo::recorder {

// Windows ends no process for want of memory: an allocation fails instead.
OrFailure<std::unique_ptr<KernelLog>> KernelLog::Open() {
    return Failure{"Windows has no out-of-memory killer, nor a log of one"};
}

std::chrono::microseconds SinceBoot() {
    return std::chrono::milliseconds(GetTickCount64());
}

} // namespace vexilo::recorder
