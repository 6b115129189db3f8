/*
 * Tests the one-line functions of the sample log. SplitDataLine is tried both by its tab search
 * and from a given bitmask of tab positions. ParseDataLine decides whether a line gives a Sample,
 * and SkipField, FormatDataLine and LogHeader are tested too. Tests that read or write a time
 * switch to ru_RU.UTF-8 first, because the time field follows the current locale.
 */
#include "LogLine.h"

#include "DateTime.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;
using testing_support::ScopedLocale;

TEST(SkipField, EatsFieldTabAndUpTo99MoreTabs) {
    struct Case {
        const char* label;
        std::string line;
        std::size_t position;
        std::string expected;
    };
    // The position lies just past a field's tab: the bytes before it go, then up to 99 more tabs.
    // So with position 2, a run of 100 tabs leaves b, while a run of 101 leaves a tab and b.
    // Position 0 or a position past the end leaves the line alone.
    const Case cases[] = {
        {"two tabs", "ab\t\tcd", 3, "cd"},
        {"six tabs", "time\t\t\t\t\t\tcurr", 5, "curr"},
        {"position 0: nothing", "ab\tcd", 0, "ab\tcd"},
        {"position past the end: nothing", "ab", 3, "ab"},
        {"position at the end", "ab\t", 3, ""},
        {"exactly 100 tabs in all", "a" + std::string(100, '\t') + "b", 2, "b"},
        {"101 tabs leave one", "a" + std::string(101, '\t') + "b", 2, "\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string_view line = c.line;
        vexilo::samplelog::SkipField(line, c.position);
        EXPECT_EQ(line, c.expected);
    }
}

TEST(DataLine, FieldsSplitAtTabRuns) {
    // Fields end at runs of tabs. Load takes all that follows the third run, tabs included, which
    // is why it keeps the two tabs before x. Without any tab the whole line is load.
    const vexilo::samplelog::DataLineFields fields =
        vexilo::samplelog::SplitDataLine("t 1\t\t10\t\t\t20\t5\t\tx");
    EXPECT_EQ(fields.time, "t 1");
    EXPECT_EQ(fields.curr, "10");
    EXPECT_EQ(fields.peak, "20");
    EXPECT_EQ(fields.load, "5\t\tx");
    const vexilo::samplelog::DataLineFields noTabs = vexilo::samplelog::SplitDataLine("no tabs at all");
    EXPECT_EQ(noTabs.time, "");
    EXPECT_EQ(noTabs.curr, "");
    EXPECT_EQ(noTabs.load, "no tabs at all");
    const vexilo::samplelog::DataLineFields leadingTab = vexilo::samplelog::SplitDataLine("\t\t5\t\t6\t\t7");
    EXPECT_EQ(leadingTab.time, "") << "a tab in first place leaves the field empty";
    EXPECT_EQ(leadingTab.curr, "5");
}

TEST(DataLine, TabFoundAtEveryPlaceOfAWord) {
    // The tab search reads eight bytes at a time: put the first tab at every
    // place of the first and second word, behind bytes that differ from a tab
    // by one bit or by the high bit alone.
    const std::string filler = std::string("\x08\x0a\x89\x88\x0b\xff a", 8);
    // Lengths 0 to 24 put the first tab at every byte of the first three eight-byte words and at
    // the start of the fourth.
    for (std::size_t length = 0; length <= 24; ++length) {
        std::string time;
        for (std::size_t i = 0; i < length; ++i)
            time += filler[i % filler.size()];
        SCOPED_TRACE(length);
        const std::string line = time + "\t\t1\t\t2\t\t3";
        const vexilo::samplelog::DataLineFields fields = vexilo::samplelog::SplitDataLine(line);
        EXPECT_EQ(fields.time, time);
        EXPECT_EQ(fields.curr, "1");
        EXPECT_EQ(fields.peak, "2");
        EXPECT_EQ(fields.load, "3");
        // The same text without a tab must come back whole as load, however far the search reads.
        EXPECT_EQ(vexilo::samplelog::SplitDataLine(time).load, time) << "no tab at all";
    }
}

TEST(DataLine, KnownTabsGiveTheFieldsTheTabSearchFinds) {
    // Lines of under 64 bytes come with their tabs marked: every field must
    // be the one the search finds, for tabs anywhere, in runs or alone.
    auto check = [](const std::string& line) {
        // Bit i is set when byte i is a tab; lines stay under 64 bytes, so the shift never reaches
        // 64.
        std::uint64_t tabs = 0;
        for (std::size_t i = 0; i < line.size(); ++i)
            tabs |= std::uint64_t{line[i] == '\t'} << i;
        const vexilo::samplelog::DataLineFields searched = vexilo::samplelog::SplitDataLine(line),
                                                masked = vexilo::samplelog::SplitDataLine(line, tabs);
        EXPECT_EQ(masked.time, searched.time) << testing::PrintToString(line);
        EXPECT_EQ(masked.curr, searched.curr) << testing::PrintToString(line);
        EXPECT_EQ(masked.peak, searched.peak) << testing::PrintToString(line);
        EXPECT_EQ(masked.load, searched.load) << testing::PrintToString(line);
    };
    for (const char* line : {"", "\t", "23.03.2024 17:05:09\t\t5216\t\t5480\t\t12", "\t\t5\t\t6\t\t7",
                             "a\tb\tc\t", "a\tb\tc\t\t\t", "no tabs", "a\t\tb"})
        check(line);
    // These are the edge masks: bits 0 to 62 all set, and a single tab in the highest bit a line
    // can use.
    check(std::string(63, '\t'));
    check(std::string(62, 'x') + '\t');
    std::mt19937 random(7);
    // Tabs are three of the nine characters, so runs of several tabs come up often.
    const std::string alphabet = "\t\t\t1-+ a0";
    for (int i = 0; i < 20000; ++i) {
        std::string line(random() % 64, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        check(line);
    }
}

TEST(DataLine, WhichLinesGiveAPoint) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    const std::string time = "23.03.2024 17:05:09";
    struct Case {
        const char* label;
        std::string line;
        bool point;
        std::int64_t curr, peak, load;
    };
    // By these cases, curr and peak must be nonzero signed integers that fill their fields with no
    // spaces. Load may be missing or not a number, and then counts as 0. Three tab runs and a time
    // readable under the locale are needed, and a date whose whole day count is 0 gives no sample.
    const Case cases[] = {
        {"as written", time + "\t\t5216\t\t5480\t\t12", true, 5216, 5480, 12},
        {"more tabs", time + "\t\t\t\t\t5216\t\t\t\t5480\t\t\t12", true, 5216, 5480, 12},
        {"single tabs", time + "\t5216\t5480\t12", true, 5216, 5480, 12},
        {"load 0 keeps the line", time + "\t\t5216\t\t5480\t\t0", true, 5216, 5480, 0},
        {"load missing counts as 0", time + "\t\t5216\t\t5480\t\t", true, 5216, 5480, 0},
        {"load not a number counts as 0", time + "\t\t5216\t\t5480\t\t1a", true, 5216, 5480, 0},
        {"signs", time + "\t\t+5216\t\t-5480\t\t-1", true, 5216, -5480, -1},
        {"64-bit values", time + "\t\t9223372036854775807\t\t4294967296\t\t100", true, INT64_MAX, 4294967296,
         100},
        {"curr 0", time + "\t\t0\t\t5480\t\t12", false, 0, 0, 0},
        {"peak 0", time + "\t\t5216\t\t0\t\t12", false, 0, 0, 0},
        {"curr with spaces", time + "\t\t 5216\t\t5480\t\t12", false, 0, 0, 0},
        {"trailing space in peak", time + "\t\t5216\t\t5480 \t\t12", false, 0, 0, 0},
        {"fewer than three tab runs", time + "\t\t5216\t\t5480", false, 0, 0, 0},
        {"time of another locale", "03/23/2024 05:05:09 PM\t\t5216\t\t5480\t\t12", false, 0, 0, 0},
        {"no time", "\t\t5216\t\t5480\t\t12", false, 0, 0, 0},
        {"date 30.12.1899 has whole part 0", "30.12.1899 10:00:00\t\t1\t\t1\t\t1", false, 0, 0, 0},
        {"header line 1", "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU", false, 0, 0, 0},
        {"empty", "", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<vexilo::samplelog::Sample> sample = vexilo::samplelog::ParseDataLine(c.line);
        ASSERT_EQ(sample.has_value(), c.point);
        if (c.point) {
            EXPECT_EQ(sample->curr, c.curr);
            EXPECT_EQ(sample->peak, c.peak);
            EXPECT_EQ(sample->load, c.load);
            // Every accepted case shares 23.03.2024, which is day 45374.
            EXPECT_EQ(vexilo::basics::WholeDays(sample->time), 45374);
        }
    }
}

TEST(DataLine, FormatsAsTheLogLaysItOut) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so this is March 2024.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 23;
    t.tm_hour = 17;
    t.tm_min = 5;
    t.tm_sec = 9;
    const vexilo::samplelog::Sample sample{vexilo::basics::EncodeDateTime(t), 5216, 5480, 7};
    // There are two tabs between fields and a CR LF at the end.
    EXPECT_EQ(vexilo::samplelog::FormatDataLine(sample), "23.03.2024 17:05:09\t\t5216\t\t5480\t\t7\r\n");
    // The header is two lines: the column names, then ---.
    EXPECT_EQ(vexilo::samplelog::LogHeader(), "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n");
}

} // namespace
