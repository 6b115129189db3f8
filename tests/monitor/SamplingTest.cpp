#include "Sampling.h"

#include "Child.h"

#include <gtest/gtest.h>

namespace {

TEST(Sampling, PacerKeepsThePeriodWhateverTheCycleCosts) {
    using namespace std::chrono;
    using namespace std::chrono_literals;
    const vexilo::monitor::SamplePacer::Clock::time_point t0{};
    vexilo::monitor::SamplePacer pacer;
    pacer.MarkSample(t0);
    EXPECT_EQ(pacer.WaitMs(100, t0 + 3ms), 97) << "the cycle's own work is not added";
    pacer.MarkSample(t0 + 101ms); // the timer fired a millisecond late
    EXPECT_EQ(pacer.WaitMs(100, t0 + 104ms), 96) << "due at 200 ms, not 201";
    pacer.MarkSample(t0 + 200ms);
    EXPECT_EQ(pacer.WaitMs(50, t0 + 240800us), 10) << "the interval changed; whole ms rounded up";
    pacer.MarkSample(t0 + 250ms);
    EXPECT_EQ(pacer.WaitMs(10, t0 + 400ms), 0) << "overran: no wait";
    pacer.MarkSample(t0 + 400ms);
    EXPECT_EQ(pacer.WaitMs(10, t0 + 402ms), 8) << "the schedule starts afresh, no burst to catch up";
}

TEST(Sampling, ReadingOfALiveAndAnEndedProcess) {
    testing_support::Child child(16);
    const auto pid = static_cast<std::uint32_t>(child.pid());
    const std::optional<vexilo::monitor::ProcessReading> reading = vexilo::monitor::TakeReading(pid);
    ASSERT_TRUE(reading);
    EXPECT_GE(reading->curr, 16 * 1024) << "KiB";
    EXPECT_GE(reading->peak, reading->curr);
    child.Kill();
    EXPECT_FALSE(vexilo::monitor::TakeReading(pid));
}

} // namespace
