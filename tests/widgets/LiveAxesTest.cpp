// The rule by which a live chart's axes follow a run, case by case.
#include "LiveAxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace vexilo::charts {

// Google Test finds this PrintTo by argument-dependent lookup in the type's namespace, so a failed
// comparison of AxisSpans prints both spans in readable form.
void PrintTo(const AxisSpans& axes, std::ostream* out) {
    *out << "keys [" << axes.keys.lower << ", " << axes.keys.upper << "], values [" << axes.values.lower
         << ", " << axes.values.upper << "]";
}

} // namespace vexilo::charts

using namespace vexilo::charts;

namespace {

// One row of the table below: the axes now shown, the span the data covers, whether the chart had
// no points before this one, and the run's sampling interval in seconds.
struct FollowCase {
    const char* what;
    AxisSpans shown, data;
    bool chartWasEmpty;
    double samplingStep;
    // Compared as a whole with FollowingAxes' optional result, so a row holding std::nullopt
    // passes only when the function reports no change at all.
    std::optional<AxisSpans> expected; // nothing: the axes stay
};

TEST(LiveAxes, FollowingARun) {
    // In the rows with space ahead, the key axis ends at the data's end plus the largest of three
    // amounts: a quarter of the data span, 60 intervals, or 30 seconds. For step 10 and data to
    // 100, 600 beats 25 and 30, giving 700. For step 0.1 and data to 12, 30 beats 6 and 3, giving
    // 42. For step 0 and data to 150, 30 beats 25, giving 180.
    const FollowCase cases[] = {
        {"a point inside both axes moves nothing",
         {{0, 100}, {0, 10}},
         {{10, 50}, {2, 8}},
         false,
         1,
         std::nullopt},
        {"the first point after clearing: both axes fitted to it, with space ahead and around",
         {{0, 100}, {0, 10}},
         {{1000, 1000}, {50, 50}},
         true,
         1,
         AxisSpans{{999, 1061}, {46.25, 53.75}}},
        {"a point past the time axis: space ahead is a quarter of the data, a continued day-old log's day",
         {{0, 86400}, {0, 10}},
         {{0, 86410}, {1, 9}},
         false,
         1,
         AxisSpans{{0, 86410 + 21602.5}, {0, 10}}},
        {"an earlier run on the chart: at least 60 of this run's intervals ahead",
         {{0, 90}, {0, 10}},
         {{0, 100}, {1, 9}},
         false,
         10,
         AxisSpans{{0, 700}, {0, 10}}},
        {"a short run at a fast interval: at least half a minute ahead",
         {{0, 10}, {0, 10}},
         {{0, 12}, {1, 9}},
         false,
         0.1,
         AxisSpans{{0, 42}, {0, 10}}},
        {"a clock that went back: the time axis fitted from the earlier point",
         {{100, 200}, {0, 10}},
         {{50, 150}, {1, 9}},
         false,
         0,
         AxisSpans{{50, 180}, {0, 10}}},
        {"a value that jumps up: space above only, the time axis stays",
         {{0, 100}, {0, 10}},
         {{0, 50}, {0, 100}},
         false,
         1,
         AxisSpans{{0, 100}, {-5, 132.5}}},
        {"a value that drops below: space below only",
         {{0, 100}, {0, 10}},
         {{0, 50}, {-10, 10}},
         false,
         1,
         AxisSpans{{0, 100}, {-16.5, 11}}},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row shares this one assertion, so the trace adds the row's text to any failure.
        EXPECT_EQ(FollowingAxes(c.shown, c.data, c.chartWasEmpty, c.samplingStep), c.expected);
    }
}

// With a real span, time stays exact and the value margin is 5% of that span, so 0..100 becomes
// -5..105.
TEST(LiveAxes, FittedToTheData) {
    EXPECT_EQ(FittedAxes({{10, 30}, {0, 100}}), (AxisSpans{{10, 30}, {-5, 105}}));
    // One time, one value: a second either side, and a margin that is never 0.
    EXPECT_EQ(FittedAxes({{10, 10}, {0, 0}}), (AxisSpans{{9, 11}, {-1, 1}}));
    // With zero span at 200, the margin comes out as 10 on either side, where a zero value above
    // fell back to 1.
    EXPECT_EQ(FittedAxes({{10, 10}, {200, 200}}), (AxisSpans{{9, 11}, {190, 210}}));
}

} // namespace
