#include "Compare.h"

#include "CompareJson.h"
#include "Report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vexilo::recorder;
using testing::HasSubstr;
using testing::Not;

// A run of samples every so many seconds from start KiB, growing by step
// KiB each; wobble adds +-wobble KiB on alternate samples.
Summary Ramp(std::size_t samples, double step, double every = 1, std::int64_t wobble = 0,
             double start = 1024) {
    Summary summary;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto curr = static_cast<std::int64_t>(start + step * static_cast<double>(i)) +
                          (i % 2 == 0 ? wobble : -wobble);
        summary.Add({{}, curr, curr, 10}, every * static_cast<double>(i));
    }
    return summary;
}

LogFigures Figures(const std::string& name, const Summary& summary) {
    LogFigures figures;
    figures.log = name;
    figures.summary = summary;
    figures.read = summary.samples;
    return figures;
}

// The comparison shows each log's growth as report on its own judges it,
// and subtracts only from a run that grows: 7 samples over a second can't
// tell yet, however straight.
TEST(Compare, GrowthIsEachLogsVerdict) {
    const LogFigures brief = Figures("brief.log", Ramp(7, 2.5, 1.0 / 6));
    const std::string text = FormatComparison(brief, brief);
    EXPECT_THAT(text, Not(HasSubstr("R²")));
    EXPECT_THAT(text, HasSubstr("growth          can't tell yet         can't tell yet\n"));
    EXPECT_FALSE(ComparisonJson(brief, brief, std::nullopt)["change"].contains("kib_per_hour"));

    const LogFigures growing = Figures("growing.log", Ramp(60, 1)); // +3600 KiB an hour
    const std::string both = FormatComparison(brief, growing);
    EXPECT_THAT(both,
                HasSubstr("growth          can't tell yet         +3.5 MiB/h             +3.5 MiB/h\n"));
    const auto json = ComparisonJson(brief, growing, std::nullopt);
    ASSERT_TRUE(json["change"].contains("kib_per_hour")) << json.dump();
    EXPECT_NEAR(json["change"]["kib_per_hour"].get<double>(), 3600, 1)
        << "against a baseline that cannot tell yet: 0";
}

// --max-regress: the peak against the baseline's highest memory, and the
// run's trend, when it has one, against the baseline's slope as measured.
TEST(Compare, RegressionArithmetic) {
    struct Case {
        const char* what;
        Summary baseline, run;
        double percent;
        bool peakAbove, slopeAbove;
    };
    const Summary flat = Ramp(60, 0), higher = Ramp(60, 0, 1, 0, 1100), growing = Ramp(60, 1),
                  wobbly = Ramp(60, 0, 1, 400);
    const Case cases[] = {
        {"the same run", flat, flat, 10, false, false},
        {"a peak 7.4% higher, within 10%", flat, higher, 10, false, false},
        {"a peak 7.4% higher, above 5%", flat, higher, 5, true, false},
        {"3.5 MiB/h faster, above 10% of 1 MiB an hour", flat, growing, 10, false, true},
        {"the same growth", growing, growing, 10, false, false},
        {"no trend in the run: the slope is not held", flat, wobbly, 50, false, false},
        {"too little data in the run", flat, Ramp(5, 100), 200, false, false},
    };
    for (const Case& c : cases) {
        const Regression r = JudgeRegression(c.baseline, c.run, c.percent);
        EXPECT_EQ(r.peakAbove, c.peakAbove) << c.what << ": " << r.peakPercent << "%";
        EXPECT_EQ(r.slopeAbove, c.slopeAbove) << c.what << ": " << r.slopeExcessPerHour << " KiB/h";
        EXPECT_EQ(r.above(), c.peakAbove || c.slopeAbove) << c.what;
    }
    const Regression none = JudgeRegression(Ramp(60, 0, 1, 0), flat, 0);
    EXPECT_THAT(FormatRegression(none, 0), HasSubstr("within 0% of the baseline"));
}

// Several logs: the first of 1, 2, 3, 4 that any gives.
TEST(Compare, StatusesCombineInTheirOrder) {
    struct Case {
        int a, b, combined;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3, 3}, {4, 3, 3}, {4, 0, 4}, {2, 3, 2}, {3, 1, 1}, {1, 4, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CombinedStatus(c.a, c.b), c.combined) << c.a << " and " << c.b;
        EXPECT_EQ(CombinedStatus(c.b, c.a), c.combined) << c.b << " and " << c.a;
    }
}

} // namespace
