// How a failure is said: scripts and users read the program's name at the
// start of each line that is its own, and the status it ends with.
#include "Failure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using vexilo::recorder::Failure;

TEST(Failure, TheMessageAndEachHintFollowTheProgramsName) {
    struct Case {
        Failure failure;
        std::string said;
    };
    const Case cases[] = {
        {Failure{"x.log: no samples"}, "vexilo-record: x.log: no samples\n"},
        // Its further lines are details under it: a list of processes.
        {Failure{"2 processes are named a:\n  7 a\n  9 a", vexilo::recorder::kUsage},
         "vexilo-record: 2 processes are named a:\n  7 a\n  9 a\n"},
        {Failure{"unknown --duraton", vexilo::recorder::kUsage, {"did you mean --duration?", "see --help"}},
         "vexilo-record: unknown --duraton\nvexilo-record: did you mean --duration?\nvexilo-record: see "
         "--help\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(Say(c.failure, out), c.failure.status);
        EXPECT_EQ(out.str(), c.said);
    }
    EXPECT_EQ(Failure{"any"}.status, vexilo::recorder::kFailed);
}

} // namespace
