/*
 * Tests CpuLoadMeter, which turns successive CpuTimes readings into a whole-number busy
 * percentage, and the live SystemCpuLoad. Kernel time counts idle in, so the cases expect busy to
 * be the kernel rise minus the idle rise, plus the user rise, all over the kernel rise plus the
 * user rise.
 */
#include "CpuLoad.h"

#include <gtest/gtest.h>

namespace {

using vexilo::monitor::CpuLoadMeter;
using vexilo::monitor::CpuTimes;

struct LoadCase {
    const char* label;
    CpuTimes before;
    CpuTimes after;
    int expected;
};

// Worked: half busy has idle +100, kernel +150 and user +50, so 50 + 50 = 100 busy of 200. When
// every counter went backwards, the first reading's load stays: 1200 busy of 2200 since boot,
// truncated to 54.
TEST(CpuLoad, FromTwoReadings) {
    // kernel counts idle in: {idle, kernel, user}
    const LoadCase cases[] = {
        {"fully idle", {1000, 1500, 700}, {1400, 1900, 700}, 0},
        {"fully busy in user", {1000, 1500, 700}, {1000, 1500, 1100}, 100},
        {"fully busy in kernel", {1000, 1500, 700}, {1000, 1900, 700}, 100},
        {"half busy", {1000, 1500, 700}, {1100, 1650, 750}, 50},
        {"three quarters busy", {0, 0, 0}, {100, 100, 300}, 75},
        {"truncates, not rounds", {0, 0, 0}, {1, 2, 1}, 66},
        {"idle counter went backwards", {1000, 1500, 700}, {900, 1500, 800}, 100},
        {"all went backwards: the previous load stands", {1000, 1500, 700}, {10, 20, 30}, 54},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        CpuLoadMeter meter;
        meter.Update(c.before);
        EXPECT_EQ(meter.Update(c.after), c.expected);
    }
}

TEST(CpuLoad, FirstReadingIsAverageSinceBoot) {
    CpuLoadMeter meter;
    EXPECT_EQ(meter.Update({750, 800, 200}), 25); // busy 250 of 1000
}

TEST(CpuLoad, NoTimePassedKeepsTheLastLoad) {
    CpuLoadMeter meter;
    // A first reading of all zeros has no time to divide by, so it gives 0.
    EXPECT_EQ(meter.Update({0, 0, 0}), 0) << "nothing before any load";
    EXPECT_EQ(meter.Update({100, 150, 50}), 50);
    EXPECT_EQ(meter.Update({100, 150, 50}), 50) << "same tick: no division by zero";
    EXPECT_EQ(meter.LastLoad(), 50);
}

TEST(CpuLoad, LiveLoadStaysInRange) {
    for (int i = 0; i < 5; ++i) {
        const int load = vexilo::monitor::SystemCpuLoad();
        EXPECT_GE(load, 0);
        EXPECT_LE(load, 100);
    }
}

} // namespace
