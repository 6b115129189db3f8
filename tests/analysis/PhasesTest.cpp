// A recording's phases: split at the marks as its log is read back.
#include "Phases.h"

#include "DateTime.h"
#include "LogFileReader.h"
#include "LogWriter.h"
#include "Marks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using vexilo::basics::CivilTime;
using vexilo::basics::EncodeDateTime;
using vexilo::basics::kSecondsPerDay;
using vexilo::recorder::Growth;
using vexilo::recorder::JudgeGrowth;
using vexilo::recorder::Mark;
using vexilo::recorder::MarkLine;
using vexilo::recorder::PhaseSplitter;

constexpr std::int64_t kMiB = 1024;

// Ten minutes at one sample a second: flat at 100 MiB, a mark "load" at
// 120.5 s, growing 10 MiB a minute, a mark "serve" at 420.5 s (memory not
// read there), then flat where it got to.
std::string WriteRun(const testing_support::TempDir& dir) {
    std::string path = dir.File("run.log");
    vexilo::samplelog::LogWriter log(path);
    const double start = EncodeDateTime(CivilTime(2026, 12, 14, 10, 0, 0));
    const auto kibAt = [](int second) -> std::int64_t {
        const std::int64_t growing = std::clamp(second - 120, 0, 300);
        return 100 * kMiB + growing * 10 * kMiB / 60;
    };
    for (int second = 0; second < 600; ++second) {
        if (second == 121)
            log.AppendNote(MarkLine({start + 120.5 / kSecondsPerDay, kibAt(120), kibAt(120), "load"}));
        if (second == 421)
            log.AppendNote(MarkLine({start + 420.5 / kSecondsPerDay, std::nullopt, std::nullopt, "serve"}));
        const std::int64_t kib = kibAt(second);
        log.Append({start + second / kSecondsPerDay, kib, kib, 10});
    }
    return path;
}

TEST(Phases, SplitAtTheMarksWithEachPhasesOwnFiguresAndVerdict) {
    testing_support::TempDir dir;
    PhaseSplitter splitter;
    vexilo::samplelog::LogFileReader reader(WriteRun(dir), splitter);
    while (reader.Step()) {
    }
    const auto& phases = splitter.phases();
    ASSERT_EQ(phases.size(), 3U);
    EXPECT_EQ(phases[0].text, "");
    EXPECT_EQ(phases[1].text, "load");
    EXPECT_EQ(phases[2].text, "serve");
    EXPECT_EQ(phases[0].samples + phases[1].samples + phases[2].samples, 600U);
    EXPECT_NEAR(phases[0].Seconds(), 120.5, 0.01); // to the mark, which reads in milliseconds
    EXPECT_NEAR(phases[1].Seconds(), 300, 0.01);
    EXPECT_NEAR(phases[2].Seconds(), 178.5, 0.01); // to the last sample
    EXPECT_EQ(phases[0].GrownKib(), 0);
    EXPECT_EQ(phases[1].startKib, 100 * kMiB);  // the mark's own reading
    EXPECT_EQ(phases[1].GrownKib(), 50 * kMiB); // to its last sample: "serve" read none
    EXPECT_EQ(phases[2].GrownKib(), 0);
    EXPECT_EQ(phases[1].peakKib, phases[1].endKib);
    ASSERT_NE(splitter.GrewMost(), nullptr);
    EXPECT_EQ(splitter.GrewMost()->text, "load");
    EXPECT_EQ(JudgeGrowth(phases[1].envelope).growth, Growth::Growing);
    EXPECT_NE(JudgeGrowth(phases[2].envelope).growth, Growth::Growing);
}

TEST(Phases, NoMarksIsOnePhaseAndNothingGrewMost) {
    PhaseSplitter splitter;
    const vexilo::samplelog::Sample samples[] = {{46000.0, 100, 100, 0}, {46000.5, 90, 100, 0}};
    splitter.Append(samples);
    splitter.Note("# vexilo-record --memory rss: process 1 (sh)");
    ASSERT_EQ(splitter.phases().size(), 1U);
    EXPECT_EQ(splitter.phases()[0].samples, 2U);
    EXPECT_EQ(splitter.GrewMost(), nullptr);
}

} // namespace
