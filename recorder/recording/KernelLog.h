#pragma once

#include "Failure.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The machine's kernel log, read from where a recording starts. Implemented
// by each platform: on Linux /dev/kmsg, which root or CAP_SYSLOG reads where
// kernel.dmesg_restrict is set (Debian sets it); Windows has none.
namespace vexilo::recorder {

class KernelLog {
public:
    // Why it cannot be read: no right to it, or no such log here.
    static OrFailure<std::unique_ptr<KernelLog>> Open();
    virtual ~KernelLog() = default;
    // The records logged since the last call, each whole, without waiting.
    virtual std::vector<std::string> Read() = 0;
};

// The clock the kernel stamps its records with: time since boot.
std::chrono::microseconds SinceBoot();

} // namespace vexilo::recorder
