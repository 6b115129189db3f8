// A recording's own bookkeeping, given its clock from outside: when the log
// is made to reach the disk, and what a wall clock that steps does not change.
#include "Recording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using vexilo::recorder::Recording;
using namespace std::chrono_literals;

// Appends a line at each of `lines` (ms from the start) and syncs whenever
// the recording says so, waking at NextSync as the recorder does; gives the
// times of the syncs, in ms.
std::vector<long long> SyncTimes(const std::vector<long long>& lines, long long endMs) {
    const Recording::Clock::time_point start{std::chrono::hours(1000)};
    Recording recording;
    std::vector<long long> syncs;
    std::size_t next = 0;
    for (long long ms = 0; ms <= endMs; ++ms) { // every ms a possible wake-up
        const auto now = start + std::chrono::milliseconds(ms);
        const bool lineDue = next < lines.size() && lines[next] == ms;
        const bool syncDue = recording.NextSync() && *recording.NextSync() <= now;
        if (!lineDue && !syncDue)
            continue; // the recorder sleeps through this ms
        if (lineDue) {
            recording.Add({46000.5, 1000, 1000, 1}, now);
            ++next;
        }
        if (recording.SyncDue(now)) {
            recording.Synced(now);
            syncs.push_back(ms);
        }
    }
    return syncs;
}

TEST(Recording, EachLineReachesTheDiskWithinASecondAndNoMoreThanOnceASecond) {
    struct Case {
        const char* label;
        std::vector<long long> lines;
        std::vector<long long> syncs;
    };
    const Case cases[] = {
        {"one line: at once", {0}, {0}},
        {"a long interval: each line at once", {0, 100000, 200000}, {0, 100000, 200000}},
        {"10 ms: the first at once, then once a second", {0, 10, 20, 990, 1000, 1010, 1500}, {0, 1000, 2000}},
        {"after a quiet second, at once", {0, 500, 2600, 2700}, {0, 1000, 2600, 3600}},
        {"just under a second apart", {0, 999, 1998}, {0, 1000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SyncTimes(c.lines, 300000), c.syncs);
    }
}

TEST(Recording, ItsDurationsComeFromItsOwnClockNotTheWallClocks) {
    // The wall clock steps an hour back halfway (summer time ends): the log's
    // times go back, the recording's clock goes on.
    Recording recording;
    const Recording::Clock::time_point start{std::chrono::hours(1000)};
    const double wallStart = 46000.5, hour = 1.0 / 24;
    for (int i = 0; i < 120; ++i) {
        const double wall = wallStart + i / 86400.0 - (i >= 60 ? hour : 0);
        recording.Add({wall, 50000 + i, 50000 + i, 5}, start + std::chrono::seconds(i));
    }
    const vexilo::recorder::Summary& summary = recording.summary();
    EXPECT_DOUBLE_EQ(summary.SpanSeconds(), 119) << "mean period: 1 s";
    const auto line = summary.trend.Fit();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->slopePerHour, 3600, 1e-6) << "a KiB a second";
    EXPECT_NEAR(line->r2, 1, 1e-9);
}

} // namespace
