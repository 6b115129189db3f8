// Where a line breaks: the rule the window's charts and the plot share.
#include "Gaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexilo::chartrules::GapFinder;

// Runs one GapFinder over the times in order, so each answer can depend on the steps before it. It
// collects one flag per sample, true where the line breaks before that sample.
std::vector<bool> Gaps(const std::vector<double>& seconds) {
    GapFinder finder;
    std::vector<bool> gaps;
    gaps.reserve(seconds.size());
    for (const double s : seconds)
        gaps.push_back(finder.Next(s));
    return gaps;
}

TEST(Gaps, ALongStepAfterShortOnesBreaksTheLine) {
    struct Case {
        const char* label;
        std::vector<double> seconds;
        std::vector<bool> gaps;
    };
    // The cases expect a break only for a step that is both long in seconds and over ten times the
    // steps before it. In the case just over ten times the mean, steps of 10 and 10 come before
    // one of 101, which is over 100, so the last sample breaks. A step of 8 s after half-second
    // steps does not break, and neither does a step back in time or the first step.
    const Case cases[] = {
        {"steady", {0, 60, 120, 180}, {false, false, false, false}},
        {"continued 12 days later",
         {0, 60, 120, 12 * 86400.0, 12 * 86400.0 + 60},
         {false, false, false, true, false}},
        {"the first step has nothing before it", {0, 86400, 86460}, {false, false, false}},
        {"100 ms samples in whole seconds: steps of 0 and 1",
         {0, 0, 0, 1, 1, 1, 2, 2, 3},
         std::vector<bool>(9, false)},
        {"ten times the steps, but under ten seconds", {0, 0.5, 1, 9}, {false, false, false, false}},
        {"a clock set back, then on", {0, 10, 20, 5, 15}, {false, false, false, false, false}},
        {"a step just over ten times the mean", {0, 10, 20, 121}, {false, false, false, true}},
        {"a sample alone between two gaps",
         {0, 1, 2, 86400, 2 * 86400, 2 * 86400 + 1},
         {false, false, false, true, true, false}},
        {"an interval that grows tenfold breaks twice, then is the rule",
         {0, 1, 2, 3, 63, 123, 183, 243, 303},
         {false, false, false, false, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Gaps(c.seconds), c.gaps);
    }
}

} // namespace
