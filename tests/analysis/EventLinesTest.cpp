// The recorder's event lines (restarts, out-of-memory kills) written and read
// back, and the kernel log's records of a kill as kernels word them.
#include "OomKills.h"
#include "Restarts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vexilo::recorder::Ended;
using vexilo::recorder::Follows;
using vexilo::recorder::LineOf;
using vexilo::recorder::OomKill;
using vexilo::recorder::ParseKernelOomRecord;
using vexilo::recorder::ParseOomKillLine;
using vexilo::recorder::ParseRestartLine;
using vexilo::recorder::Waits;

constexpr double kDay = 46000 + 0.5; // 2025-12-09 12:00:00.000

// A tab and a newline in a name come back as spaces, so the event stays one line whose
// tab-separated fields still split.
TEST(EventLines, RestartsAndKillsReadBackAsWritten) {
    const Ended ended{kDay, 4242, 3, "api\tserver\n"};
    const auto read = ParseRestartLine(LineOf(ended));
    ASSERT_TRUE(read && std::holds_alternative<Ended>(*read));
    EXPECT_EQ(std::get<Ended>(*read).pid, 4242U);
    EXPECT_EQ(std::get<Ended>(*read).status, 3);
    EXPECT_EQ(std::get<Ended>(*read).name, "api server ") << "one safe line";
    // A status that is absent is written as "-", and the line starts with "#", so readers take it
    // as a note, not a sample.
    EXPECT_EQ(LineOf(Ended{kDay, 1, std::nullopt, "x"}),
              "# vexilo-record ended\t2025-12-09 12:00:00.000\t1\t-\tx");
    // Follows and Waits are checked by writing the parsed event again and comparing it with the
    // first text.
    EXPECT_EQ(LineOf(*ParseRestartLine(LineOf(Follows{kDay, 7, "x"}))), LineOf(Follows{kDay, 7, "x"}));
    EXPECT_EQ(LineOf(*ParseRestartLine(LineOf(Waits{kDay, 2, "x"}))), LineOf(Waits{kDay, 2, "x"}));
    const auto kill = ParseOomKillLine(OomKillLine(OomKill{kDay, 99, "python3"}));
    ASSERT_TRUE(kill);
    EXPECT_EQ(kill->pid, 99U);
    EXPECT_EQ(kill->name, "python3");
    // Both parsers must reject each of these lines: a pid that is not a number, a time without
    // milliseconds, a negative pid, and an unknown kind, even with "ended" as one of its fields.
    for (const char* other : {"# vexilo-record ended\t2025-12-08 12:00:00.000\tx\t-\tapi",
                              "# vexilo-record follows\t2025-12-08 12:00:00\t7\tapi",
                              "# vexilo-record oom-kill\t2025-12-08 12:00:00.000\t-5\tapi",
                              "# vexilo-record mark\t2025-12-08 12:00:00.000\t-\t-\tended"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ParseRestartLine(other));
        EXPECT_FALSE(ParseOomKillLine(other));
    }
}

TEST(EventLines, TheKernelsRecordsOfAKill) {
    struct Case {
        const char* record;
        std::uint32_t pid; // 0: no kill
        const char* name;
        std::uint64_t micros;
    };
    // Records use the kernel log's "priority,sequence,microseconds,flags;message" form. The name
    // runs up to the ")" before "total-vm", so "a) b" is kept whole, and a continuation line after
    // the newline is ignored. A "c" flag is still accepted. A reaper record, a timestamp that is
    // not a number and a message without the prefix give no kill.
    const Case cases[] = {
        {"3,1712,55589930531,-;Memory cgroup out of memory: Killed process 25559 (python3) total-vm:78144kB, "
         "anon-rss:65280kB, file-rss:6640kB, shmem-rss:0kB, UID:0 pgtables:188kB oom_score_adj:0\n",
         25559, "python3", 55589930531},
        {"3,20,1000,-;Out of memory: Killed process 12 (a) b) total-vm:1kB, anon-rss:1kB\n SUBSYSTEM=x\n", 12,
         "a) b", 1000},
        {"3,20,1000,c;Killed process 12 (java) total-vm:1kB, anon-rss:1kB, file-rss:0kB\n", 12, "java", 1000},
        {"6,21,1001,-;oom_reaper: reaped process 12 (java), now anon-rss:0kB\n", 0, "", 0},
        {"3,20,x,-;Out of memory: Killed process 12 (java) total-vm:1kB\n", 0, "", 0},
        {"Out of memory: Killed process 12 (java) total-vm:1kB", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const auto kill = ParseKernelOomRecord(c.record);
        // ASSERT stops this case before a missing kill is dereferenced, and it checks that a case
        // with no kill really gives none.
        ASSERT_EQ(kill.has_value(), c.pid != 0);
        if (!kill)
            continue;
        EXPECT_EQ(kill->pid, c.pid);
        EXPECT_EQ(kill->name, c.name);
        EXPECT_EQ(kill->microsSinceBoot, c.micros);
    }
}

} // namespace
