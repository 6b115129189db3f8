#pragma once

#include "LogFormat.h"
#include "Summary.h"

#include <chrono>
#include <optional>

namespace vexilo::recorder {

// What a recording keeps as its samples are appended to the log: their
// summary, timed by a clock that does not step (the log's own times are the
// wall clock's, which NTP, a suspend or a change of summer time can move),
// and when the lines appended must be made to reach the disk.
class Recording {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kSyncDelay = std::chrono::seconds(1);

    // A sample appended to the log at now.
    void Add(const samplelog::Sample& sample, Clock::time_point now);
    // A "#" line appended to the log (a mark, a restart): it too must reach the disk.
    void Noted() { unsynced_ = true; }
    // Another process took the watched one's place (Summary::Restart).
    void Restart() { summary_.Restart(); }
    // Each line reaches the disk at most kSyncDelay after it was appended,
    // the first one at once, with no more than one sync each kSyncDelay.
    bool SyncDue(Clock::time_point now) const;
    void Synced(Clock::time_point now);
    // When SyncDue turns true, while lines wait for a sync.
    std::optional<Clock::time_point> NextSync() const;

    const Summary& summary() const { return summary_; }

private:
    Summary summary_;
    std::optional<Clock::time_point> lastSync_;
    bool unsynced_ = false;
};

} // namespace vexilo::recorder
