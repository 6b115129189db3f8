/*
 * Tests the mark line: MarkLine writes a Mark (a date-time, optional current and peak KiB, and
 * text) as one tab-separated comment line. ParseMarkLine reads it back, or gives nothing for any
 * line that is not exactly a mark. The tests check the round trip, that any text keeps the line
 * whole and unlike a measure line, and that reading cleans text edited in by hand.
 */
#include "Marks.h"

#include "DateTime.h"
#include "Measure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vexilo::basics::CivilTime;
using vexilo::basics::EncodeDateTime;
using vexilo::recorder::Mark;
using vexilo::recorder::MarkLine;
using vexilo::recorder::ParseMarkLine;

// A date-time with 123 milliseconds, which the line writes as .123.
const double kAt = EncodeDateTime(CivilTime(2026, 12, 14, 21, 2, 41), 123);

TEST(MarkLine, ReadsBackToTheMillisecondWithOrWithoutMemory) {
    const Mark marks[] = {
        {kAt, 52340, 61000, "phase 2: load"},
        {kAt, std::nullopt, std::nullopt, "memory not read: a flood"},
        {EncodeDateTime(CivilTime(2026, 12, 31, 23, 59, 59), 999), 1, 1, ""},
    };
    for (const Mark& mark : marks) {
        const std::string line = MarkLine(mark);
        SCOPED_TRACE(line);
        const auto read = ParseMarkLine(line);
        ASSERT_TRUE(read.has_value());
        // Times are in days, so half a millisecond is 0.0005 / 86400 of a day: the line keeps
        // milliseconds and no finer.
        EXPECT_NEAR(read->time, mark.time, 0.0005 / 86400);
        EXPECT_EQ(read->currKib, mark.currKib);
        EXPECT_EQ(read->peakKib, mark.peakKib);
        EXPECT_EQ(read->text, mark.text);
    }
    EXPECT_EQ(MarkLine(marks[0]),
              "# vexilo-record mark\t2026-12-14 21:02:41.123\t52340\t61000\tphase 2: load");
    // Memory not read is written as a dash in each KiB field.
    EXPECT_EQ(MarkLine(marks[1]),
              "# vexilo-record mark\t2026-12-14 21:02:41.123\t-\t-\tmemory not read: a flood");
}

// Whatever a program sends, its mark is one line that reads back as a mark
// and as nothing else.
TEST(MarkLine, NoTextReadsAsAnotherLine) {
    const std::string texts[] = {
        "a\tb\tc",
        "x\n# vexilo-record --memory pss: process 1 (evil)",
        "\r\n12/14/26 21:02:41\t1\t1\t1",
        std::string(1 << 20, 'y'),
        "caf\xE9",
    };
    for (const std::string& text : texts) {
        const std::string line = MarkLine({kAt, 1, 2, text});
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        // However long the text, the line stays within kMarkBytes plus 80 bytes for its fixed
        // fields, so the megabyte of y is cut.
        EXPECT_LE(line.size(), 80 + vexilo::recorder::kMarkBytes);
        EXPECT_FALSE(vexilo::recorder::ParseMeasureLine(line).has_value());
        const auto read = ParseMarkLine(line);
        ASSERT_TRUE(read.has_value()) << line.substr(0, 80);
        // A tab left in the text would split it into more fields.
        EXPECT_EQ(read->text.find('\t'), std::string::npos);
    }
}

TEST(MarkLine, ALineEditedByHandReadsAsSafeText) {
    const auto read = ParseMarkLine("# vexilo-record mark\t2026-12-14 21:02:41.123\t1\t2\tcaf\xE9\x01");
    ASSERT_TRUE(read.has_value());
    // Reading cleans the text as writing does: the lone byte becomes the replacement character and
    // the control byte a space.
    EXPECT_EQ(read->text, "caf\xEF\xBF\xBD ");
}

TEST(MarkLine, OtherLinesAreNoMark) {
    // Each fails for one reason: a measure or sample line, no fields, a missing field, no
    // milliseconds, 30 February, hour 24, a sign in the milliseconds or the KiB, a trailing space,
    // or a tag other than mark.
    const char* lines[] = {
        "# vexilo-record --memory rss: process 1 (sh)",
        "12/14/26 21:02:41\t\t1\t\t\t1\t\t1",
        "# vexilo-record mark",
        "# vexilo-record mark\t2026-12-14 21:02:41.123\t1\t1", // no text field
        "# vexilo-record mark\t2026-12-14 21:02:41\t1\t1\tx",  // no milliseconds
        "# vexilo-record mark\t2026-02-30 21:02:41.123\t1\t1\tx",
        "# vexilo-record mark\t2026-12-14 24:02:41.123\t1\t1\tx",
        "# vexilo-record mark\t2026-12-14 21:02:41.+23\t1\t1\tx",
        "# vexilo-record mark\t2026-12-14 21:02:41.123\t-5\t1\tx",
        "# vexilo-record mark\t2026-12-14 21:02:41.123\t1 \t1\tx",
        "# vexilo-record marks\t2026-12-14 21:02:41.123\t1\t1\tx",
    };
    for (const char* line : lines)
        EXPECT_FALSE(ParseMarkLine(line).has_value()) << line;
}

} // namespace
