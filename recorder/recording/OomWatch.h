#pragma once

#include "KernelLog.h"
#include "OomKills.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexilo::recorder {

// Which watched processes the kernel's out-of-memory killer ended, told by
// the kernel log's record for each pid: a memory cgroup's counter would
// count the kills of every process in it, watched or not.
class OomWatch {
public:
    // Reads the kernel log from now on, where it can.
    OomWatch();
    // The kills logged since the last look of any of pids.
    std::vector<OomKill> Look(const std::set<std::uint32_t>& pids);
    // Why kills cannot be told here; empty where they can.
    const std::string& cannotTell() const { return cannotTell_; }
    const std::vector<OomKill>& kills() const { return kills_; }

private:
    std::unique_ptr<KernelLog> log_;
    std::string cannotTell_;
    std::vector<OomKill> kills_;
};

} // namespace vexilo::recorder
