/*
 * Keeps the summary on the steady clock and times syncs: Add and Noted leave lines waiting, and
 * Synced clears that.
 */
#include "Recording.h"

namespace vexilo::recorder {

void Recording::Add(const samplelog::Sample& sample, Clock::time_point now) {
    summary_.Add(sample, std::chrono::duration<double>(now.time_since_epoch()).count());
    unsynced_ = true;
}

bool Recording::SyncDue(Clock::time_point now) const {
    const auto next = NextSync();
    return next && now >= *next;
}

void Recording::Synced(Clock::time_point now) {
    lastSync_ = now;
    unsynced_ = false;
}

std::optional<Recording::Clock::time_point> Recording::NextSync() const {
    if (!unsynced_)
        return std::nullopt;
    // Before any sync, min() makes the first due at once; after one, the next waits kSyncDelay.
    return lastSync_ ? *lastSync_ + kSyncDelay : Clock::time_point::min();
}

} // namespace vexilo::recorder
