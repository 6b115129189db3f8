#include "CpuLoad.h"

namespace vexilo::monitor {
namespace {

// A counter that went backwards (a processor taken offline, a counter reset)
// counts as no time passed rather than wrapping round to a huge delta.
std::uint64_t Delta(std::uint64_t now, std::uint64_t before) {
    return now > before ? now - before : 0;
}

} // namespace

int CpuLoadMeter::Update(const CpuTimes& now) {
    const std::uint64_t idle = Delta(now.idle, previous_.idle);
    const std::uint64_t total = Delta(now.kernel, previous_.kernel) + Delta(now.user, previous_.user);
    previous_ = now;
    // Two readings within one accounting tick: no time to measure a load
    // over, so the last load stands.
    if (total == 0)
        return lastLoad_;
    const std::uint64_t busy = total > idle ? total - idle : 0;
    lastLoad_ = static_cast<int>(busy * 100 / total);
    return lastLoad_;
}

int SystemCpuLoad() {
    static CpuLoadMeter meter;
    CpuTimes now;
    return ReadCpuTimes(now) ? meter.Update(now) : meter.LastLoad();
}

} // namespace vexilo::monitor
