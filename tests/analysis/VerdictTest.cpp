// The leak verdict on series drawn from a seeded generator: programs of known
// shape (a collector's sawtooth, batches, warm-ups, one-time loads, leaks),
// each judged over the whole run, sample by sample as a recording feeds it.
#include "Verdict.h"

#include "LogPart.h"
#include "LogWriter.h"
#include "Summary.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using vexilo::recorder::Envelope;
using vexilo::recorder::Growth;
using vexilo::recorder::JudgeGrowth;
using vexilo::recorder::Verdict;
using vexilo::recorder::VerdictReason;

constexpr double kMiB = 1024;

// A program's memory in KiB at a time, as a sum of shapes.
struct Shape {
    double seconds = 600;
    double intervalSeconds = 0.2;
    double leakMiBPerHour = 0;
    double noiseMiB = 0.2;
    double sawMiB = 0;        // a collector: rises by this much, then drops back
    double sawSeconds = 5;    // ...every this many seconds
    double batchMiB = 0;      // batches of up to this much come and go
    double stepMiB = 0;       // a one-time load...
    double stepAt = 0;        // ...at this fraction of the run
    double warmMiB = 0;       // a warm-up of this much...
    double warmFor = 0;       // ...rising linearly over this fraction of the run
    double warmTau = 0;       // or approaching it with this time constant, as a fraction of the run
    double stairMiB = 0;      // steps up this much, gives back two thirds...
    double stairSeconds = 60; // ...every this many seconds
};

struct Timed {
    double seconds;
    double kib;
};

// The program's memory at each sample, from its first.
std::vector<Timed> Draw(const Shape& shape, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, shape.noiseMiB * kMiB);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Timed> samples;
    double batchEnds = -1, batch = 0;
    double sawStarted = 0, sawPeriod = shape.sawSeconds; // a collector runs when it must, not on a clock
    for (int i = 0; i * shape.intervalSeconds <= shape.seconds; ++i) {
        const double t = i * shape.intervalSeconds;
        const double fraction = t / shape.seconds;
        double mib = 200 + shape.leakMiBPerHour * t / 3600;
        if (t - sawStarted >= sawPeriod) {
            sawStarted = t;
            sawPeriod = shape.sawSeconds * (0.8 + 0.4 * unit(random));
        }
        mib += shape.sawMiB * (t - sawStarted) / sawPeriod;
        if (shape.batchMiB > 0) {
            if (t >= batchEnds) { // one batch after another, a pause between
                batch = unit(random) < 0.5 ? 0 : unit(random) * shape.batchMiB;
                batchEnds = t + 2 + 8 * unit(random);
            }
            mib += batch;
        }
        if (shape.stepMiB > 0 && fraction >= shape.stepAt)
            mib += shape.stepMiB;
        if (shape.warmFor > 0)
            mib += shape.warmMiB * std::min(1.0, fraction / shape.warmFor);
        if (shape.warmTau > 0)
            mib += shape.warmMiB * (1 - std::exp(-fraction / shape.warmTau));
        if (shape.stairMiB > 0) {
            const double steps = std::floor(t / shape.stairSeconds);
            const double into = std::fmod(t, shape.stairSeconds) / shape.stairSeconds;
            mib += shape.stairMiB * (steps / 3 + (into < 0.5 ? 1.0 / 3 : 1.0));
        }
        samples.push_back({t, mib * kMiB + noise(random)});
    }
    return samples;
}

// The envelope of the whole run, and the verdicts given along the way, as a
// live recording shows them.
Envelope Record(const Shape& shape, unsigned seed, std::vector<Verdict>& along) {
    Envelope envelope;
    for (const Timed& sample : Draw(shape, seed)) {
        envelope.Add(1e6 + sample.seconds, sample.kib);
        if (envelope.samples() % 500 == 0)
            along.push_back(JudgeGrowth(envelope));
    }
    return envelope;
}

struct Case {
    const char* name;
    Shape shape;
    Growth expected;
    bool surely = true; // false: by the end it may still not tell, but never says the opposite
};

std::string Describe(const Verdict& verdict) {
    std::string text = "growth " + std::to_string(static_cast<int>(verdict.growth)) + ", reason " +
                       std::to_string(static_cast<int>(verdict.reason));
    if (verdict.slope)
        text += ", " + std::to_string(verdict.slope->lowKibPerHour / kMiB) + " .. " +
                std::to_string(verdict.slope->highKibPerHour / kMiB) + " MiB/h";
    return text + ", since " + std::to_string(verdict.sinceSeconds) + " s, more " +
           std::to_string(verdict.moreSeconds) + " s";
}

TEST(Envelope, StaysBoundedAndKeepsEachWindowsLowest) {
    Envelope envelope;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> kib(1000, 2000);
    double lowest = 1e9, lowestAt = 0;
    for (int i = 0; i < 200000; ++i) { // 11 hours at 200 ms, with an hour's pause in the middle
        const double t = i * 0.2 + (i >= 100000 ? 3600 : 0);
        const double value = i == 123456 ? 10 : kib(random);
        if (value < lowest) {
            lowest = value;
            lowestAt = t;
        }
        envelope.Add(t, value);
        ASSERT_LE(envelope.points().size(), vexilo::recorder::kEnvelopeWindows);
    }
    const std::vector<Envelope::Point>& points = envelope.points();
    EXPECT_GE(points.size(), vexilo::recorder::kEnvelopeWindows / 2 - 1) << "merged only when full";
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_LT(points[i - 1].seconds, points[i].seconds);
        // Each window's lowest: far below the values' middle once a window holds many.
        EXPECT_LT(points[i].kib, 1010);
    }
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Envelope::Point& p) {
        return p.kib == lowest && p.seconds == lowestAt;
    }));
    EXPECT_EQ(envelope.spanSeconds(), 199999 * 0.2 + 3600);
}

TEST(Verdict, ProgramsOfKnownShape) {
    const Case cases[] = {
        {"flat", {.noiseMiB = 0.01}, Growth::NotGrowing},
        {"flat with noise", {}, Growth::CantTell},
        {"a steady leak", {.leakMiBPerHour = 100}, Growth::Growing},
        {"a slow leak in noise", {.leakMiBPerHour = 100, .noiseMiB = 3}, Growth::Growing},
        {"a sawtooth", {.sawMiB = 300}, Growth::CantTell},
        {"a sawtooth with a leak", {.leakMiBPerHour = 1800, .sawMiB = 500, .sawSeconds = 8}, Growth::Growing},
        {"batches", {.batchMiB = 60}, Growth::CantTell},
        {"batches with a leak", {.leakMiBPerHour = 900, .batchMiB = 60}, Growth::Growing},
        {"a one-time load", {.stepMiB = 300, .stepAt = 1.0 / 3}, Growth::NotGrowing},
        {"a cache that fills, then stays", {.warmMiB = 100, .warmFor = 0.45}, Growth::NotGrowing},
        {"a slow warm-up", {.warmMiB = 200, .warmTau = 0.05}, Growth::NotGrowing},
        {"a staircase that gives some back", {.stairMiB = 20}, Growth::Growing},
        // Four minutes at 200 ms: windows of 4 s, which batches of 2-10 s often outlast, so the
        // windows double; with few left, some runs cannot tell yet.
        {"batches outlasting the windows",
         {.seconds = 240, .noiseMiB = 0.01, .batchMiB = 100},
         Growth::NotGrowing,
         false},
        {"a leak among them",
         {.seconds = 240, .leakMiBPerHour = 400, .noiseMiB = 0.01, .batchMiB = 100},
         Growth::Growing,
         false},
    };
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 5; ++seed) {
            std::vector<Verdict> along;
            const Verdict verdict = JudgeGrowth(Record(c.shape, seed, along));
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed) + ": " + Describe(verdict));
            if (c.expected == Growth::CantTell) // the bounds may settle either way but growth
                EXPECT_NE(verdict.growth, Growth::Growing);
            else if (!c.surely)
                EXPECT_NE(verdict.growth,
                          c.expected == Growth::Growing ? Growth::NotGrowing : Growth::Growing);
            else
                EXPECT_EQ(verdict.growth, c.expected);
            // Before the end a leak may be too soon to tell, but is never called flat, and a program
            // that never rises is never called growing. (A warm-up is growing while it rises.)
            const bool rises = c.shape.stepMiB > 0 || c.shape.warmMiB > 0;
            for (const Verdict& before : along) {
                if (c.expected == Growth::Growing) {
                    EXPECT_NE(before.growth, Growth::NotGrowing) << Describe(before);
                } else if (!rises) {
                    EXPECT_NE(before.growth, Growth::Growing) << Describe(before);
                }
            }
        }
}

// A robust line takes the last windows of a rise for part of the flat spell
// after it; the verdict still says it levelled off where the rise ended.
TEST(Verdict, LevelledOffWhereTheRiseEnded) {
    const Shape fills{.noiseMiB = 0.01, .warmMiB = 400, .warmFor = 0.45}; // rises until 270 s
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::vector<Verdict> along;
        const Verdict verdict = JudgeGrowth(Record(fills, seed, along));
        SCOPED_TRACE(Describe(verdict));
        ASSERT_EQ(verdict.reason, VerdictReason::LevelledOff);
        EXPECT_GE(verdict.sinceSeconds, 270 - verdict.stepSeconds);
        EXPECT_LE(verdict.sinceSeconds, 270 + 2 * verdict.stepSeconds);
        EXPECT_NEAR(verdict.roseSeconds, 270, 2 * verdict.stepSeconds);
    }
}

// A recording judges on its own clock as it goes; report reads the log it
// wrote, whose times are whole seconds. Both give the same answer, with
// rates as close as those times allow.
TEST(Verdict, ALogGivesTheVerdictItsRecordingGave) {
    const Shape shapes[] = {
        {.leakMiBPerHour = 100},
        {},
        {.sawMiB = 300},
        {.stepMiB = 300, .stepAt = 1.0 / 3},
        {.warmMiB = 100, .warmFor = 0.45},
        {.seconds = 20},
    };
    testing_support::TempDir dir;
    for (const Shape& shape : shapes) {
        const std::string path = dir.File("run.log");
        std::filesystem::remove(path);
        vexilo::recorder::Summary live;
        {
            vexilo::samplelog::LogWriter log(path);
            for (const Timed& sample : Draw(shape, 1)) {
                const auto kib = static_cast<std::int64_t>(sample.kib);
                const vexilo::samplelog::Sample logged{46000.25 + sample.seconds / 86400, kib, kib, 0};
                live.Add(logged, 1e6 + sample.seconds);
                log.Append(logged);
            }
        }
        const auto read = vexilo::recorder::ReadLogPart(path, {});
        ASSERT_TRUE(std::holds_alternative<vexilo::recorder::LogFigures>(read));
        const Verdict& recorded = live.verdict();
        const Verdict& reported = std::get<vexilo::recorder::LogFigures>(read).summary.verdict();
        SCOPED_TRACE("recorded " + Describe(recorded) + "; reported " + Describe(reported));
        EXPECT_EQ(reported.growth, recorded.growth);
        EXPECT_EQ(reported.reason, recorded.reason);
        ASSERT_EQ(reported.slope.has_value(), recorded.slope.has_value());
        // A second's shift over the time judged; on noise, the median may
        // move to a neighbouring pair's slope, a small share of the interval away.
        if (recorded.slope) {
            const double width = recorded.slope->highKibPerHour - recorded.slope->lowKibPerHour;
            EXPECT_NEAR(reported.slope->kibPerHour, recorded.slope->kibPerHour,
                        std::abs(recorded.slope->kibPerHour) * 2 / shape.seconds + 64 + 0.05 * width);
        }
    }
}

} // namespace
