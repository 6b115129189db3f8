/*
 * Opens the kernel log once, keeping why it cannot in cannotTell_; each Look reads the new
 * records, keeps the out-of-memory kills of the given pids, puts them on the wall clock and adds
 * them to kills_.
 */
#include "OomWatch.h"

#include "LocaleTime.h"

namespace vexilo::recorder {

OomWatch::OomWatch() {
    OrFailure<std::unique_ptr<KernelLog>> opened = KernelLog::Open();
    if (const Failure* failure = std::get_if<Failure>(&opened))
        cannotTell_ = failure->message;
    else
        log_ = std::move(std::get<std::unique_ptr<KernelLog>>(opened));
}

std::vector<OomKill> OomWatch::Look(const std::set<std::uint32_t>& pids) {
    std::vector<OomKill> found;
    if (!log_)
        return found;
    for (const std::string& record : log_->Read()) {
        const std::optional<KernelOomRecord> kill = ParseKernelOomRecord(record);
        // Records of other pids are read and gone: a later look never sees them.
        if (!kill || !pids.contains(kill->pid))
            continue;
        // The record's time, since boot, on the wall clock.
        const auto ago = SinceBoot() - std::chrono::microseconds(kill->microsSinceBoot);
        const basics::DateTime time =
            samplelog::NowDateTime() - std::chrono::duration<double>(ago).count() / basics::kSecondsPerDay;
        found.push_back({time, kill->pid, kill->name});
    }
    kills_.insert(kills_.end(), found.begin(), found.end());
    return found;
}

} // namespace vexilo::recorder
