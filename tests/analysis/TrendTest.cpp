/*
 * Tests Trend, which collects (seconds, KiB) samples and fits a straight line to them. The line
 * gives a slope per hour, an intercept, r² and the time span covered, or nothing when no line can
 * be drawn. TrendFit adds a state saying whether there are enough samples over enough time and
 * whether the line explains them. FormatTrend prints a rate only when the line fits. The last test
 * checks the size, rate and duration formatters from Summary.
 */
#include "Trend.h"

#include "Summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using vexilo::recorder::Trend;

constexpr double kHour = 3600; // in seconds, as the trend takes its times

TEST(Trend, RampWithNoiseGivesItsSlope) {
    // 2 MiB an hour for three hours, one sample a second, noise of ±200 KiB.
    std::mt19937 random(5);
    // Seeded so each run draws the same noise; ±200 KiB is small beside the 6 MiB rise over three
    // hours.
    std::uniform_real_distribution<double> noise(-200, 200);
    Trend trend;
    for (int i = 0; i < 3 * 3600; ++i)
        trend.Add(i, 50000 + 2048.0 * i / 3600 + noise(random));
    const auto line = trend.Fit();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->slopePerHour, 2048, 2048 * 0.01) << "within 1%";
    // The samples start at time 0, where the ramp stands at 50000 KiB.
    EXPECT_NEAR(line->intercept, 50000, 20);
    EXPECT_GT(line->r2, 0.9);
    // The span runs from the first sample to the last, 10799 s, within a second of three hours.
    EXPECT_NEAR(line->spanSeconds, 3 * 3600, 1);
}

TEST(Trend, NoTrendOrAFlatOne) {
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> samples; // time, KiB
        bool fits;
        double slope;
    };
    // No line comes without two distinct times. Two samples of 1000 and 1500 KiB an hour apart
    // give 500 KiB/h, and any exact line, flat included, has r² of 1.
    const Case cases[] = {
        {"none", {}, false, 0},
        {"one sample", {{4e9, 1000}}, false, 0},
        {"two samples at one time", {{4e9, 1000}, {4e9, 2000}}, false, 0},
        {"flat", {{4e9, 1000}, {4e9 + kHour, 1000}, {4e9 + 2 * kHour, 1000}}, true, 0},
        {"two samples an hour apart", {{4e9, 1000}, {4e9 + kHour, 1500}}, true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Trend trend;
        for (const auto& [time, value] : c.samples)
            trend.Add(time, value);
        const auto line = trend.Fit();
        ASSERT_EQ(line.has_value(), c.fits);
        if (c.fits) {
            EXPECT_NEAR(line->slopePerHour, c.slope, 1e-6);
            EXPECT_NEAR(line->r2, 1, 1e-9);
        }
    }
}

TEST(Trend, KeepsItsPrecisionFarFrom1899) {
    // A year 2149 date-time in seconds since 1899: a MiB an hour over a
    // minute of 10 ms samples, which squared seconds since 1899 could not
    // resolve.
    Trend trend;
    for (int i = 0; i < 6000; ++i) {
        const double seconds = i * 0.01;
        // 91000.25 days times 86400 puts each time near 7.9e9 s, yet the hundredths of a second
        // between samples must still count.
        trend.Add(91000.25 * 86400 + seconds, 1e6 + 1024 * seconds / 3600);
    }
    const auto line = trend.Fit();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->slopePerHour, 1024, 0.01);
}

TEST(Trend, FitsOnlyWithEnoughDataAndALineThatExplainsIt) {
    // Samples of a steady 1 MiB an hour, `count` of them over `seconds`;
    // `noise` alternates ± that many KiB around the line.
    struct Case {
        const char* label;
        int count;
        double seconds;
        double noise;
        vexilo::recorder::TrendState state;
    };
    using vexilo::recorder::TrendState;
    // The thresholds read off the cases: nine samples are too few and ten enough; ten over 29 s
    // are too short and over 30 s enough. Alternating ±2000 KiB dwarfs the 1024 KiB the line rises
    // in the hour, so no line fits, while ±50 KiB does not hide it.
    const Case cases[] = {
        {"none", 0, 0, 0, TrendState::TooFewSamples},
        {"two samples a second apart", 2, 1, 0, TrendState::TooFewSamples},
        {"one sample short", 9, 3600, 0, TrendState::TooFewSamples},
        {"enough samples, all at once", 10, 0, 0, TrendState::TooShort},
        {"enough samples, a second short", 10, 29, 0, TrendState::TooShort},
        {"just enough", 10, 30, 0, TrendState::Fits},
        {"enough, but noise hides the line", 100, 3600, 2000, TrendState::NoLineFits},
        {"enough, and noise the line explains", 100, 3600, 50, TrendState::Fits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Trend trend;
        for (int i = 0; i < c.count; ++i) {
            // Samples spread evenly from 0 to seconds; a lone sample sits at 0, so the division
            // never sees count − 1 of zero.
            const double t = c.count > 1 ? c.seconds * i / (c.count - 1) : 0;
            trend.Add(t, 50000 + 1024 * t / 3600 + (i % 2 == 0 ? c.noise : -c.noise));
        }
        const vexilo::recorder::TrendFitResult fit = vexilo::recorder::TrendFit(trend);
        EXPECT_EQ(fit.state, c.state);
        const std::string text = vexilo::recorder::FormatTrend(trend);
        // A rate in KiB/h or MiB/h must appear exactly when the fit holds.
        EXPECT_EQ(text.find("KiB/h") != std::string::npos || text.find("MiB/h") != std::string::npos,
                  fit.fits())
            << "a rate only for a trend that fits: " << text;
    }
}

// Sizes in KiB step up at 1024: 12.3 × 1024 shows as 12.3 MiB, and 300 MiB has no decimal. Rates
// always carry a sign, with + for zero. A duration under a minute keeps a decimal, while 125 s is
// 2m 05s, with each unit after the first padded to two digits.
TEST(Summary, ReadableUnits) {
    EXPECT_EQ(vexilo::recorder::FormatSize(812), "812 KiB");
    EXPECT_EQ(vexilo::recorder::FormatSize(12.3 * 1024), "12.3 MiB");
    EXPECT_EQ(vexilo::recorder::FormatSize(1.5 * 1024 * 1024), "1.5 GiB");
    EXPECT_EQ(vexilo::recorder::FormatSize(300.0 * 1024), "300 MiB");
    EXPECT_EQ(vexilo::recorder::FormatRate(1.2 * 1024), "+1.2 MiB/h");
    EXPECT_EQ(vexilo::recorder::FormatRate(-300), "-300 KiB/h");
    EXPECT_EQ(vexilo::recorder::FormatRate(0), "+0 KiB/h");
    EXPECT_EQ(vexilo::recorder::FormatDuration(7.5), "7.5s");
    EXPECT_EQ(vexilo::recorder::FormatDuration(125), "2m 05s");
    EXPECT_EQ(vexilo::recorder::FormatDuration(3723), "1h 02m 03s");
}

} // namespace
