/*
 * Tests a least-squares trend over samples of time in days and memory in KiB, then the text forms
 * of sizes, rates and durations, and the parsing of duration and rate strings. Each Trend is
 * filled with Add(time, value) and then read once with Fit. Fit gives no line when there are no
 * samples, one sample, or only samples at one time; otherwise it gives a slope per hour, an
 * intercept, r² and the span in hours.
 */
#include "Trend.h"

#include "Summary.h"
#include "Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using vexilo::Trend;

// One hour as a fraction of a day, so 46000.5 + kHour lies one hour after the first sample.
constexpr double kHour = 1.0 / 24; // in days, as date-time numbers count

TEST(Trend, RampWithNoiseGivesItsSlope) {
    // 2 MiB an hour for three hours, one sample a second, noise of ±200 KiB.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-200, 200);
    Trend trend;
    for (int i = 0; i < 3 * 3600; ++i)
        trend.Add(46000.5 + i / 86400.0, 50000 + 2048.0 * i / 3600 + noise(random));
    const auto line = trend.Fit();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->slopePerHour, 2048, 2048 * 0.01) << "within 1%";
    EXPECT_NEAR(line->intercept, 50000, 20);
    EXPECT_GT(line->r2, 0.9);
    // 10800 samples span 10799 seconds, about 2.9997 hours, which is within 0.001 of 3.
    EXPECT_NEAR(line->spanHours, 3, 0.001);
}

TEST(Trend, NoTrendOrAFlatOne) {
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> samples; // time, KiB
        bool fits;
        double slope;
    };
    const Case cases[] = {
        {"none", {}, false, 0},
        {"one sample", {{46000.5, 1000}}, false, 0},
        {"two samples at one time", {{46000.5, 1000}, {46000.5, 2000}}, false, 0},
        {"flat", {{46000.5, 1000}, {46000.5 + kHour, 1000}, {46000.5 + 2 * kHour, 1000}}, true, 0},
        {"two samples an hour apart", {{46000.5, 1000}, {46000.5 + kHour, 1500}}, true, 500},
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
            // The flat case expects r² of 1 as well, so a constant series that is fitted exactly
            // counts as fully explained.
            EXPECT_NEAR(line->r2, 1, 1e-9);
        }
    }
}

// 6000 samples 10 ms apart cover one minute. Each second adds 1024/3600 KiB, so the slope must
// come out at 1024 KiB an hour within 0.01.
TEST(Trend, KeepsItsPrecisionFarFrom1899) {
    // A year 2149 date (days near 91000): a MiB an hour over a minute of
    // 10 ms samples, which squared day numbers could not resolve.
    Trend trend;
    for (int i = 0; i < 6000; ++i) {
        const double seconds = i * 0.01;
        trend.Add(91000.25 + seconds / 86400, 1e6 + 1024 * seconds / 3600);
    }
    const auto line = trend.Fit();
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->slopePerHour, 1024, 0.01);
}

// Inputs are in KiB, so 12.3 * 1024 reads as 12.3 MiB. Rates carry a sign even at zero. Durations
// past a minute pad minutes and seconds to two digits, so 3723 s is 1h 02m 03s.
TEST(Summary, ReadableUnits) {
    EXPECT_EQ(vexilo::FormatSize(812), "812 KiB");
    EXPECT_EQ(vexilo::FormatSize(12.3 * 1024), "12.3 MiB");
    EXPECT_EQ(vexilo::FormatSize(1.5 * 1024 * 1024), "1.5 GiB");
    EXPECT_EQ(vexilo::FormatSize(300.0 * 1024), "300 MiB");
    EXPECT_EQ(vexilo::FormatRate(1.2 * 1024), "+1.2 MiB/h");
    EXPECT_EQ(vexilo::FormatRate(-300), "-300 KiB/h");
    EXPECT_EQ(vexilo::FormatRate(0), "+0 KiB/h");
    EXPECT_EQ(vexilo::FormatDuration(7.5), "7.5s");
    EXPECT_EQ(vexilo::FormatDuration(125), "2m 05s");
    EXPECT_EQ(vexilo::FormatDuration(3723), "1h 02m 03s");
}

} // namespace

namespace {

// A duration takes an optional s, m, h or d, a space allowed, and a bare number means seconds.
// Empty, negative, unknown suffixes and a suffix alone are rejected. A rate is KiB an hour from
// KiB, MiB or GiB, with /h optional; MB, per second and unitless numbers are rejected.
TEST(Units, DurationsAndRates) {
    const std::pair<const char*, std::optional<double>> durations[] = {
        {"90s", 90},         {"10m", 600},   {"2h", 7200},       {"1d", 86400},         {"45", 45},
        {"2.5m", 150},       {"0", 0},       {"", std::nullopt}, {"-5s", std::nullopt}, {"5x", std::nullopt},
        {"m", std::nullopt}, {"5 h", 18000},
    };
    for (const auto& [text, seconds] : durations)
        EXPECT_EQ(vexilo::ParseDuration(text), seconds) << text;
    const std::pair<const char*, std::optional<double>> rates[] = {
        {"5MiB/h", 5 * 1024.0},    {"512KiB/h", 512},         {"1GiB/h", 1024.0 * 1024},
        {"1.5 MiB/h", 1.5 * 1024}, {"5MiB", 5 * 1024.0},      {"5MB/h", std::nullopt},
        {"5", std::nullopt},       {"-1MiB/h", std::nullopt}, {"MiB/h", std::nullopt},
        {"5MiB/s", std::nullopt},
    };
    for (const auto& [text, kib] : rates)
        EXPECT_EQ(vexilo::ParseRate(text), kib) << text;
}

} // namespace
