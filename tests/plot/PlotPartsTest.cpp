// The arithmetic behind the pictures: how a long log is reduced to
// columns, and the axes' round ticks.
#include "PlotAxes.h"
#include "PlotColumns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexilo::recorder::MakeSizeAxis;
using vexilo::recorder::PlotColumns;

TEST(PlotColumns, ColumnsDoubleKeepingEachOnesExtremesAndGaps) {
    PlotColumns columns(4);
    // Eight seconds into four columns: they grow to two seconds each.
    const double values[] = {5, 1, 3, 9, 4, 4, 7, 2};
    for (int s = 0; s < 8; ++s)
        columns.Add(s, values[s], 10 + s, false);
    EXPECT_EQ(columns.width(), 2);
    ASSERT_EQ(columns.columns().size(), 4u);
    const PlotColumns::Column& first = columns.columns()[0];
    EXPECT_EQ(first.samples, 2u);
    EXPECT_EQ(first.minCurr, 1);
    EXPECT_EQ(first.maxCurr, 5);
    EXPECT_FALSE(first.minFirst) << "5 came before 1";
    EXPECT_TRUE(columns.columns()[1].minFirst) << "3 came before 9";
    EXPECT_EQ(columns.columns()[3].maxPeak, 17);
    // A sample far on, after a gap: the columns double until it fits, and it
    // keeps its break.
    columns.Add(40, 6, 6, true);
    EXPECT_EQ(columns.width(), 16);
    EXPECT_EQ(columns.columns()[0].samples, 8u);
    EXPECT_TRUE(columns.columns()[2].breakBefore);
    // A gap within one column is too narrow to show.
    columns.Add(41, 6, 6, true);
    EXPECT_EQ(columns.columns()[2].samples, 2u);
    EXPECT_TRUE(columns.columns()[2].breakBefore);
}

TEST(PlotAxes, MemoryInOneUnitOnRoundTicks) {
    struct Case {
        double low, high; // KiB; ticks 1, 2, 2.5 or 5 times a power of ten, some five of them
        const char* unit;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {500, 900, "KiB", {"500", "600", "700", "800", "900"}},
        {50000, 60240, "MiB", {"48", "50", "52", "54", "56", "58", "60"}},
        {3 << 20, 3.4 * (1 << 20), "GiB", {"3.0", "3.1", "3.2", "3.3", "3.4"}},
        // One value: some room around it.
        {51200, 51200, "MiB", {"49.4", "49.6", "49.8", "50.0", "50.2", "50.4", "50.6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto axis = MakeSizeAxis(c.low, c.high);
        EXPECT_EQ(axis.unit, c.unit);
        std::vector<std::string> labels;
        for (const auto& tick : axis.ticks)
            labels.push_back(tick.label);
        EXPECT_EQ(labels, c.labels);
        EXPECT_LE(axis.low, c.low);
        EXPECT_GE(axis.high, c.high);
    }
}

TEST(PlotAxes, ElapsedTimeOnRoundSteps) {
    std::vector<std::string> labels;
    for (const auto& tick : vexilo::recorder::ElapsedTicks(0, 3 * 3600))
        labels.push_back(tick.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "1h", "2h", "3h"}));
    labels.clear();
    for (const auto& tick : vexilo::recorder::ElapsedTicks(0, 150))
        labels.push_back(tick.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "30s", "1m", "1m 30s", "2m", "2m 30s"}));
    labels.clear();
    for (const auto& tick : vexilo::recorder::ElapsedTicks(0, 12 * 86400.0))
        labels.push_back(tick.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "3d", "6d", "9d", "12d"}))
        << "a log continued 12 days later";
}

} // namespace
