#include "Sampling.h"

#include "Child.h"

#include <gtest/gtest.h>

namespace {

TEST(Sampling, WaitIsTimedFromTheSample) {
    struct Case {
        int interval;
        double elapsed;
        int wait;
    };
    const Case cases[] = {{100, 0, 100}, {100, 3.4, 97}, {100, 3.6, 96}, {10, 9.9, 0},
                          {10, 10, 0},   {10, 25, 0},    {2000, 0.2, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms after " << c.elapsed << " ms");
        EXPECT_EQ(vexilo::RemainingWaitMs(c.interval, c.elapsed), c.wait);
    }
}

TEST(Sampling, ReadingOfALiveAndAnEndedProcess) {
    testing_support::Child child(16);
    const auto pid = static_cast<std::uint32_t>(child.pid());
    const std::optional<vexilo::ProcessReading> reading = vexilo::TakeReading(pid);
    ASSERT_TRUE(reading);
    EXPECT_GE(reading->curr, 16 * 1024) << "KiB";
    EXPECT_GE(reading->peak, reading->curr);
    child.Kill();
    EXPECT_FALSE(vexilo::TakeReading(pid));
}

} // namespace
