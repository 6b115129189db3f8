// The line that says what a log's columns count, as written and read back.
#include "Measure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using vexilo::monitor::MemoryMeasure;
using vexilo::recorder::LastMeasureIn;
using vexilo::recorder::LogMeasure;
using vexilo::recorder::MeasureLine;
using vexilo::recorder::ParseMeasureLine;

TEST(MeasureLine, EveryMeasureReadsBackAndNoOtherLineDoes) {
    // Each of the six pairs of measure and children must survive a write and a read.
    for (const MemoryMeasure memory : {MemoryMeasure::Rss, MemoryMeasure::Anon, MemoryMeasure::Pss})
        for (const bool children : {false, true}) {
            const LogMeasure measure{memory, children};
            // A name may hold what a line must not: tabs and line ends.
            const std::string line = MeasureLine(measure, 42, "odd\tname\r\nx (y): z");
            SCOPED_TRACE(line);
            // The name is cleaned so no tab, CR or LF reaches the line, which keeps it a single
            // line that splits cleanly.
            EXPECT_EQ(line.find_first_of("\t\r\n"), std::string::npos);
            EXPECT_EQ(ParseMeasureLine(line), measure);
        }
    EXPECT_EQ(MeasureLine({MemoryMeasure::Pss, true}, 7, "make"),
              "# vexilo-record --memory pss --children: process 7 (make)");
    // A user's comment, an unknown measure, a line with no process, a lone hash and a sample line
    // all read as no measure.
    for (const char* other : {"# a note of the user's", "# vexilo-record --memory vss: process 7",
                              "# vexilo-record --memory pss", "#", "23.03.2024 17:05:09\t\t1\t\t2\t\t3"})
        EXPECT_FALSE(ParseMeasureLine(other)) << other;
}

TEST(MeasureLine, TheLastOneInALogIsWhatItsLastSamplesCount) {
    // Samples with no measure line before them give no measure.
    std::istringstream none("time\r\n---\r\n23.03.2024 17:05:09\t\t1\t\t2\t\t3\r\n");
    EXPECT_FALSE(LastMeasureIn(none));
    std::istringstream two("time\r\n---\r\n# vexilo-record --memory pss --children: process 7 (make)\r\n"
                           "23.03.2024 17:05:09\t\t1\t\t2\t\t3\r\n"
                           "# vexilo-record --memory anon: process 8 (x)\r\n# a user's note\r\n");
    // The later of two measure lines wins even with a note after it; no --children reads as false.
    EXPECT_EQ(LastMeasureIn(two), (LogMeasure{MemoryMeasure::Anon, false}));
}

} // namespace
