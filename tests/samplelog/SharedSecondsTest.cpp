// Samples that share a second of the log's time are spread within it, the
// same by every reader.
#include "SharedSeconds.h"

#include "LogParser.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using vexilo::basics::kSecondsPerDay;
using vexilo::samplelog::Sample;

// Only the seconds added to this day matter to the tests.
constexpr double kDay = 46000; // any date

// Turns seconds into day fractions after kDay; curr and peak are 1 and load 0 because only the
// time is looked at.
std::vector<Sample> AtSeconds(const std::vector<double>& seconds) {
    std::vector<Sample> samples;
    samples.reserve(seconds.size());
    for (const double second : seconds)
        samples.push_back({kDay + second / kSecondsPerDay, 1, 1, 0});
    return samples;
}

TEST(SharedSeconds, SamplesOfOneSecondSpreadEvenlyWithinIt) {
    struct Case {
        const char* what;
        std::vector<double> seconds, placed;
    };
    // A run of n neighbours sharing one whole second goes to second + k / n for k from 0 to n − 1:
    // three samples in second 2 land at 2, 2.333 and 2.667.
    const Case cases[] = {
        {"a single sample keeps its time", {7}, {7}},
        {"a second logged twice beside one skipped", {10, 11, 11, 13}, {10, 11, 11.5, 13}},
        {"ten samples in a second, as at 100 ms",
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         {5, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.8, 5.9}},
        {"each second on its own", {1, 1, 2, 2, 2}, {1, 1.5, 2, 2 + 1.0 / 3, 2 + 2.0 / 3}},
        {"a clock set back: only neighbours share", {3, 4, 3}, {3, 4, 3}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sample> samples = AtSeconds(c.seconds);
        vexilo::samplelog::SpreadSharedSeconds(samples);
        ASSERT_EQ(samples.size(), c.placed.size());
        // Checked in seconds, to within 0.1 ms.
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR((samples[i].time - kDay) * kSecondsPerDay, c.placed[i], 1e-4) << "sample " << i;
    }
}

// The index of the first sample in the last run that shares one second: {1, 2, 2, 2} gives 1, {4,
// 4} gives 0, and no samples gives 0.
TEST(SharedSeconds, TheLastSecondIsWhereItsSamplesBegin) {
    EXPECT_EQ(vexilo::samplelog::StartOfLastSecond(AtSeconds({1, 2, 2, 2})), 1u);
    EXPECT_EQ(vexilo::samplelog::StartOfLastSecond(AtSeconds({1, 2, 3})), 2u);
    EXPECT_EQ(vexilo::samplelog::StartOfLastSecond(AtSeconds({4, 4})), 0u);
    EXPECT_EQ(vexilo::samplelog::StartOfLastSecond(AtSeconds({})), 0u);
}

// A log of 10 samples a second, read whole and in pieces of every size,
// some cutting a second's lines apart: the same spread times, and no time
// ever going back.
TEST(SharedSeconds, TheParserSpreadsAWholeSecondHoweverTheTextIsCut) {
    testing_support::ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Header as the writer writes it; the data lines below use ru_RU's day-first form.
    std::string text = "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n";
    // i / 10 % 60 is the second, i / 600 % 60 the minute and 9 + i / 36000 the hour, so each
    // second appears on ten lines in a row.
    for (int i = 0; i < 10000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "14.12.2026 %02d:%02d:%02d\t\t%d\t\t%d\t\t5\r\n", 9 + i / 36000,
                      i / 600 % 60, i / 10 % 60, 1000 + i, 1000 + i);
        text += line;
    }
    // Feeds the text in slices of the given size, which may end inside a line or inside a second's
    // run, then calls Finish to flush what is left.
    const auto read = [&](std::size_t piece) {
        vexilo::samplelog::LogColumns columns;
        vexilo::samplelog::LogParser parser(columns);
        for (std::size_t at = 0; at < text.size(); at += piece)
            parser.Feed(std::string_view(text).substr(at, piece));
        parser.Finish();
        return columns;
    };
    const vexilo::samplelog::LogColumns whole = read(text.size());
    ASSERT_EQ(whole.size(), 10000u);
    // After spreading, neighbours are 0.1 s apart, including across the boundary of a second.
    for (std::size_t i = 1; i < whole.size(); ++i)
        ASSERT_NEAR((whole.time[i] - whole.time[i - 1]) * kSecondsPerDay, 0.1, 1e-4) << "sample " << i;
    // Slices of 1 byte, 37 bytes (which cut lines at shifting places), 4096 and 65536 bytes must
    // all give exactly the times of the whole read.
    for (const std::size_t piece : {1u, 37u, 4096u, 65536u}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(read(piece).time, whole.time);
    }
}

} // namespace
