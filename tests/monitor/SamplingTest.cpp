/*
 * Tests SamplePacer, which times each sample from the due time of the one before rather than from
 * when the cycle's work ended. It also tests HalfSecondPhaseShiftMs, which moves whole-second
 * sampling to the middle of its second. TakeReading is checked against a live child and the same
 * child once killed.
 */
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
    // Due at 250 ms, 9.2 ms after 240.8 ms, which rounds up to 10.
    EXPECT_EQ(pacer.WaitMs(50, t0 + 240800us), 10) << "the interval changed; whole ms rounded up";
    pacer.MarkSample(t0 + 250ms);
    EXPECT_EQ(pacer.WaitMs(10, t0 + 400ms), 0) << "overran: no wait";
    pacer.MarkSample(t0 + 400ms);
    EXPECT_EQ(pacer.WaitMs(10, t0 + 402ms), 8) << "the schedule starts afresh, no burst to catch up";
}

TEST(Sampling, WholeSecondSamplesAreMovedHalfWayThroughTheirSecond) {
    struct Case {
        int intervalMs, msIntoSecond, shiftMs;
    };
    // For whole-second intervals the shift is 500 minus the milliseconds into the second, taken
    // modulo 1000 as the 1999 case shows, so 980 gives -480. Other intervals get no shift.
    const Case cases[] = {
        {1000, 500, 0}, {1000, 0, 500}, {1000, 999, -499}, {1000, 501, -1},
        {1000, 499, 1}, {1000, 1, 499}, {5000, 980, -480}, {60000, 20, 480},
        {500, 990, 0},  {1500, 990, 0}, {100, 999, 0},     {1000, 1999, -499},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vexilo::monitor::HalfSecondPhaseShiftMs(c.intervalMs, c.msIntoSecond), c.shiftMs)
            << c.intervalMs << " ms, due " << c.msIntoSecond << " ms into its second";
    using namespace std::chrono_literals;
    const vexilo::monitor::SamplePacer::Clock::time_point t0{};
    vexilo::monitor::SamplePacer pacer;
    pacer.MarkSample(t0);
    EXPECT_EQ(pacer.WaitMs(1000, t0), 1000);
    // After a shift of -300 ms, the sample marked at 700 ms is on time, so the next wait is a full
    // second.
    pacer.Shift(-300ms);
    pacer.MarkSample(t0 + 700ms);
    EXPECT_EQ(pacer.WaitMs(1000, t0 + 700ms), 1000) << "the schedule moved with the sample";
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
