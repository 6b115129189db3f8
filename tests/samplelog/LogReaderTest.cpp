/*
 * Tests the path from log bytes to columns. LineSplitter cuts fed chunks into lines and hands
 * lines under 64 bytes a bitmask of their tabs when it can. LogParser skips the first two lines,
 * makes samples by the one-line rule, hands note lines to its sink and spreads samples that share
 * a second. LogFileReader reads a file into LogColumns in steps with a progress figure, and
 * LogWriter writes files these read back. Most tests compare two readings of the same bytes: small
 * chunks against large ones, stepped against whole, and the parser against the line rule plus
 * SpreadSharedSeconds, each under a ScopedLocale.
 */
#include "AppError.h"
#include "LineSplitter.h"
#include "LocaleTime.h"
#include "LogFileReader.h"
#include "LogLine.h"
#include "LogWriter.h"
#include "MixedLog.h"
#include "ScopedLocale.h"
#include "SharedSeconds.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;
using testing_support::ScopedLocale;
using testing_support::TempDir;

// The lines, and how many came with their tabs marked (each mark checked).
std::vector<std::string> Split(std::string_view text, std::size_t chunk, std::size_t* marked = nullptr) {
    std::vector<std::string> lines;
    vexilo::samplelog::LineSplitter splitter;
    // Every mark is checked: the line must be under 64 bytes, and bit i must be set exactly where
    // byte i is a tab, with bits past the line's end clear.
    auto collect = [&](std::string_view line, const std::uint64_t* tabs) {
        lines.emplace_back(line);
        if (!tabs)
            return;
        ASSERT_LT(line.size(), 64u);
        for (std::size_t i = 0; i < 64; ++i)
            ASSERT_EQ((*tabs >> i) & 1, i < line.size() && line[i] == '\t')
                << "line " << lines.size() << ", byte " << i;
        if (marked)
            ++*marked;
    };
    // The last piece may be shorter. Finish then hands over a final line that has no line end.
    for (std::size_t at = 0; at < text.size(); at += chunk)
        splitter.Feed(text.substr(at, chunk), collect);
    splitter.Finish(collect);
    return lines;
}

TEST(LineSplitter, LineEndsAsTheLineListReadsThem) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* label;
        std::string text;
        Lines lines;
    };
    // CR, LF and CR LF each end one line. LF then CR is two ends with an empty line between. A
    // line end at the very end adds no empty line, and NUL bytes stay in the line.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"no line end at the end", "a\r\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"only CRs", "\r\r\r", {"", "", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"empty text", "", {}},
        {"NUL bytes are text", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        // Every chunk size, so every line end falls on a chunk boundary once.
        for (std::size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
            SCOPED_TRACE(testing::Message() << c.label << ", chunks of " << chunk);
            EXPECT_EQ(Split(c.text, chunk), c.lines);
        }
    }
}

TEST(LineSplitter, LongTextCutAnyWayGivesTheSameLinesAndTheirTabs) {
    // Lines short and long, tabs and line ends of every kind: lines that fit
    // in 64 bytes come with their tabs, however the text is cut.
    std::mt19937 random(11);
    const std::string alphabet = "\t\tab1\r\n";
    std::string text;
    for (int line = 0; line < 400; ++line) {
        // One line in four is 64 to 143 bytes, too long for a mask; the rest are 0 to 63 bytes.
        const std::size_t length = random() % 4 == 0 ? 64 + random() % 80 : random() % 64;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % 5]; // no line ends inside
        // This takes one or two bytes of CR LF LF CR from its first three places. CR LF, LF or CR
        // close one line, while LF LF and LF CR close two and add an empty one, hence more than
        // 400 lines.
        text += std::string_view("\r\n\n\r").substr(random() % 3, 1 + random() % 2);
    }
    // One-byte chunks are the reference that every other cut must match.
    const std::vector<std::string> expected = Split(text, 1);
    ASSERT_GT(expected.size(), 400u);
    for (const std::size_t chunk : {7u, 64u, 100u, 4096u, 1u << 20}) {
        SCOPED_TRACE(chunk);
        std::size_t marked = 0;
        EXPECT_EQ(Split(text, chunk, &marked), expected);
        if (chunk >= 4096) {
            EXPECT_GT(marked, expected.size() / 2) << "most lines are found in one look";
        }
    }
}

// Feeds the whole text at once and then calls Finish, so a last line without an end is taken too.
vexilo::samplelog::LogColumns Parse(std::string_view text) {
    vexilo::samplelog::LogColumns columns;
    vexilo::samplelog::LogParser parser(columns);
    parser.Feed(text);
    parser.Finish();
    return columns;
}

TEST(LogParser, SkipsTwoLinesWhateverTheyHold) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    const std::string line = "23.03.2024 17:05:09\t\t5216\t\t5480\t\t12";
    // Three equal lines give one sample, because the first two are skipped as header.
    EXPECT_EQ(Parse(line + "\n" + line + "\n" + line + "\n").size(), 1u);
    EXPECT_EQ(Parse("time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n").size(), 0u);
    EXPECT_EQ(Parse("x\n").size(), 0u);
    // Empty and garbage lines after the header give nothing, so the two data lines become rows 0
    // and 1.
    const vexilo::samplelog::LogColumns columns = Parse("h\r\n-\r\n" + line + "\r\n\r\ngarbage\r\n" + line);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.curr[1], 5216);
    EXPECT_EQ(columns.peak[1], 5480);
    EXPECT_EQ(columns.load[1], 12);
    EXPECT_EQ(vexilo::basics::WholeDays(columns.time[1]), 45374);
}

TEST(LogParser, NoteLinesAreNoSamplesAndComeBetweenTheirs) {
    // What a recorder notes about the samples after it: the window's reading
    // of the samples is the same with the note as without.
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Records sample curr values and note lines in the order the parser hands them over; Reserve
    // is ignored.
    struct Order final : SampleSink {
        std::vector<std::string> seen;
        void Reserve(std::size_t) override {}
        void Append(std::span<const Sample> samples) override {
            for (const vexilo::samplelog::Sample& sample : samples)
                seen.push_back(std::to_string(sample.curr));
        }
        void Note(std::string_view line) override { seen.emplace_back(line); }
    };
    const std::string line = "23.03.2024 17:05:09\t\t5216\t\t5480\t\t12\r\n";
    const std::string note = "# vexilo-record --memory pss --children: process 7 (make)\r\n";
    // The second line starts with # but is still skipped as header, not noted.
    const std::string text = "h\r\n# header lines are never looked at\r\n" + line + note + line;
    Order order;
    vexilo::samplelog::LogParser parser(order);
    parser.Feed(text);
    parser.Finish();
    // The note arrives without its CR LF.
    const std::vector<std::string> expected = {"5216", note.substr(0, note.size() - 2), "5216"};
    EXPECT_EQ(order.seen, expected);
    // The note stands within a second: its two samples are still spread over
    // it as one, never both at its start.
    const vexilo::samplelog::LogColumns with = Parse(text), without = Parse("h\r\n-\r\n" + line + line);
    EXPECT_EQ(with.curr, without.curr);
    EXPECT_EQ(with.time, without.time);
    // Both samples are at 17:05:09, and the later one is placed later within that second.
    EXPECT_LT(with.time[0], with.time[1]);
}

TEST(LogParser, RepeatedTimeTextsReadAlikeValidOrNot) {
    // Lines logged within one second share their time text; a bad time text
    // repeated must stay bad, and the next good one must be read anew.
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    const std::string first = "23.03.2024 17:05:09\t\t1\t\t2\t\t3\n";
    const std::string bad = "23.03.2024 25:05:09\t\t1\t\t2\t\t3\n";
    const std::string second = "23.03.2024 17:05:10\t\t1\t\t2\t\t3\n";
    const std::string noTime = "\t\t1\t\t2\t\t3\n";
    // Of the nine lines after the header, five give samples: three at 17:05:09 (the bad and
    // timeless lines give none) and two at 17:05:10. A second shared by n samples is cut into n
    // parts, so the first group sits at 0, 1/3 and 2/3 of its second, and the second group at 0
    // and 1/2.
    const vexilo::samplelog::LogColumns columns =
        Parse("h\n-\n" + noTime + first + first + bad + bad + first + noTime + second + second);
    ASSERT_EQ(columns.size(), 5u);
    vexilo::basics::DateTime expected[2] = {};
    ASSERT_TRUE(vexilo::samplelog::ParseLocaleDateTime("23.03.2024 17:05:09", expected[0]));
    ASSERT_TRUE(vexilo::samplelog::ParseLocaleDateTime("23.03.2024 17:05:10", expected[1]));
    // The three of one second, and the two of the next, spread within theirs.
    const double oneSecond = 1 / vexilo::basics::kSecondsPerDay;
    const std::vector<double> times = {expected[0], expected[0] + oneSecond / 3,
                                       expected[0] + 2 * oneSecond / 3, expected[1],
                                       expected[1] + oneSecond / 2};
    ASSERT_EQ(columns.time.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_DOUBLE_EQ(columns.time[i], times[i]) << i;
}

TEST(LogParser, EveryLineGivesWhatTheLineRuleGivesWhateverTheWayItIsRead) {
    // Short lines come with their tabs found, the rest (long lines, the last
    // bytes of a text, lines cut between two texts) without. Lines with
    // fields of every shape, each checked against the rule for one line.
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    std::mt19937 random(29);
    // Picks one choice uniformly; listing a choice twice doubles its chance.
    const auto pick = [&](std::initializer_list<const char*> choices) {
        return std::string(choices.begin()[random() % choices.size()]);
    };
    const auto number = [&] {
        // A sign, space or zero may come in front, then 0 to 11 digits, then maybe a space, x or
        // tab. This gives valid numbers, empty fields and refused ones.
        std::string text = pick({"", "", "", "-", "+", " ", "0"});
        const std::size_t digits = random() % 12;
        for (std::size_t i = 0; i < digits; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text + pick({"", "", "", "", " ", "x", "\t"});
    };
    std::string text = "h\r\n-\r\n";
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        // The times are good, repeated, impossible, empty, with a trailing space, or not a time at
        // all. Tab runs of one to four, or none, come between fields.
        std::string line = pick({"23.03.2024 17:05:09", "23.03.2024 17:05:09", "23.03.2024 17:05:10",
                                 "31.02.2024 17:05:10", "", "23.03.2024 17:05:10 ", "x"}) +
                           pick({"\t\t", "\t\t", "\t", "\t\t\t\t", ""}) + number() +
                           pick({"\t\t", "\t", ""}) + number() + pick({"\t\t", "\t\t\t"}) + number();
        // One line in 50 grows by 40 to 99 sevens or tabs, past 64 bytes, so it comes without a
        // mask.
        if (random() % 50 == 0)
            line += std::string(40 + random() % 60, random() % 2 ? '7' : '\t');
        lines.push_back(line);
        text += line + pick({"\r\n", "\r\n", "\n", "\r"});
    }
    std::vector<vexilo::samplelog::Sample> expected;
    for (const std::string& line : lines)
        if (const auto sample = vexilo::samplelog::ParseDataLine(line))
            expected.push_back(*sample);
    // The expected rows are the line rule applied to each line, then the spreading of shared
    // seconds.
    vexilo::samplelog::SpreadSharedSeconds(expected);
    ASSERT_GT(expected.size(), 1000u);
    // Pieces of 5 and 300 bytes cut lines between feeds, and the full size feeds all at once.
    for (const std::size_t piece : {std::size_t{5}, std::size_t{300}, text.size()}) {
        SCOPED_TRACE(piece);
        vexilo::samplelog::LogColumns columns;
        vexilo::samplelog::LogParser parser(columns);
        for (std::size_t at = 0; at < text.size(); at += piece)
            parser.Feed(std::string_view(text).substr(at, piece));
        parser.Finish();
        ASSERT_EQ(columns.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(columns.time[i], expected[i].time) << i;
            ASSERT_EQ(columns.curr[i], static_cast<double>(expected[i].curr)) << i;
            ASSERT_EQ(columns.peak[i], static_cast<double>(expected[i].peak)) << i;
            ASSERT_EQ(columns.load[i], static_cast<double>(expected[i].load)) << i;
        }
        // Every random line has exactly one line end and none inside, so lines() counts 20000 plus
        // the two header lines.
        EXPECT_EQ(parser.lines(), lines.size() + 2);
    }
}

TEST(LogParser, HostileContentNeitherCrashesNorHangs) {
    ScopedLocale locale("ru_RU.UTF-8");
    const std::string good = "23.03.2024 17:05:09\t\t5216\t\t5480\t\t12\r\n";
    std::string binary;
    for (int i = 0; i < 100000; ++i)
        binary.push_back(static_cast<char>((i * 2654435761u) >> 13));
    const std::string longLine(30 << 20, 'x');
    struct Case {
        const char* label;
        std::string text;
        std::size_t samples;
    };
    // The NUL case is given its length of 36 bytes so the NUL is kept. The NUL escape and the 16
    // after it are separate literals, or the three digits would form one octal escape. The 30 MB
    // load field still gives a sample, since a load that is not a number counts as 0.
    const Case cases[] = {
        {"binary garbage", "h\n-\n" + binary, 0},
        {"NUL bytes in a field",
         "h\n-\n" +
             std::string("23.03.2024 17:05:09\t\t52\0"
                         "16\t\t5480\t\t1\n",
                         36) +
             good,
         1},
        {"invalid UTF-8", "h\n-\n\xff\xfe\xc3(\t\t1\t\t1\t\t1\n" + good, 1},
        {"only CRs", std::string(100000, '\r'), 0},
        {"a 30 MB line without a line end", "h\n-\n" + good + longLine, 1},
        {"a 30 MB load field", "h\n-\n23.03.2024 17:05:09\t\t1\t\t2\t\t" + longLine + "\n", 1},
        {"tabs only", "h\n-\n" + std::string(1000, '\t') + "\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Parse(c.text).size(), c.samples);
    }
}

TEST(LogFileReader, RoundTripUnderEachLocale) {
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        TempDir dir;
        const std::string path = dir.File("round.log");
        {
            // The writer's life ends at the closing brace, before the file is read.
            vexilo::samplelog::LogWriter writer(path);
            // Samples are 37 seconds apart from day 46000 at 06:00, and load i % 101 covers 0 to
            // 100.
            for (int i = 0; i < 500; ++i)
                writer.Append({46000.25 + i * 37 / 86400.0, 1000 + i, 2000 + i, i % 101});
        }
        const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(path);
        ASSERT_EQ(columns.size(), 500u);
        for (std::size_t i = 0; i < columns.size(); i += 37) {
            // Every 37th row is checked. Each time is a whole second, so it must come back within
            // half a second.
            EXPECT_NEAR(columns.time[i], 46000.25 + static_cast<double>(i) * 37 / 86400.0, 0.5 / 86400);
            EXPECT_EQ(columns.curr[i], 1000.0 + static_cast<double>(i));
            EXPECT_EQ(columns.load[i], static_cast<double>(i % 101));
        }
    }
}

TEST(LogFileReader, CapturedLogsReadUnderTheLocaleTheyWereWrittenIn) {
    const std::string data = VEXILO_TEST_DATA;
    struct Case {
        const char *file, *locale;
        std::size_t samples;
    };
    const Case cases[] = {
        {"log-ru_RU.log", "ru_RU.UTF-8", 100},
        {"log-en_US.log", "en_US.UTF-8", 100},
        {"log-C.log", "C.UTF-8", 100},
        // Under another locale every time fails to read: every line is skipped.
        {"log-ru_RU.log", "en_US.UTF-8", 0},
        {"log-en_US.log", "ru_RU.UTF-8", 0},
        // The line a crash cut gives no sample; the rest are whole.
        {"log-cut-by-crash.log", "ru_RU.UTF-8", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " under " << c.locale);
        ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok());
        const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(data + "/" + c.file);
        ASSERT_EQ(columns.size(), c.samples);
        if (c.samples > 0) {
            EXPECT_EQ(columns.curr.front(), 50000);
            EXPECT_EQ(vexilo::basics::WholeDays(columns.time.front()), 46000); // 09.12.2025
        }
    }
}

TEST(LogWriter, ContinuesALogACrashCutWithAWholeLine) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    TempDir dir;
    const std::string old = testing_support::ReadAll(std::string(VEXILO_TEST_DATA) + "/log-cut-by-crash.log");
    const std::string path = dir.Write("cut.log", old);
    // Appending must keep the old bytes, first close the cut line with CR LF, and then add the new
    // line.
    vexilo::samplelog::LogWriter(path).Append({46001.5, 7, 8, 9});
    const std::string now = testing_support::ReadAll(path);
    EXPECT_EQ(now.substr(0, old.size()), old) << "the old bytes are kept";
    EXPECT_EQ(now.substr(old.size(), 2), "\r\n") << "the cut line is closed";
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(path);
    ASSERT_EQ(columns.size(), 100u) << "99 whole old lines and the new one";
    EXPECT_EQ(columns.curr.back(), 7);
}

TEST(LogFileReader, FailsOnlyWhenTheFileCannotBeRead) {
    TempDir dir;
    EXPECT_THROW(vexilo::samplelog::ReadLogFile(dir.File("missing.log")), vexilo::basics::AppError);
    try {
        vexilo::samplelog::ReadLogFile("/proc/self/mem"); // opens, but every read fails, even for root
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The read failure is reported with the same message as a failure to open.
        EXPECT_STREQ(e.what(), "Cannot open file /proc/self/mem");
    }
    // An empty file is no error; it gives zero rows.
    EXPECT_EQ(vexilo::samplelog::ReadLogFile(dir.Write("empty.log", "")).size(), 0u);
}

} // namespace

namespace {

TEST(LogFileReader, StepsGiveTheRowsOfOneParse) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Some 12 MB, read in many steps. Line ends of every kind and lines that
    // give nothing, so a cut in the wrong place would show.
    const std::string text = testing_support::MixedLog(300000);
    TempDir dir;
    // ReadLogFile reads in steps; the whole text parsed in one feed is the reference.
    const vexilo::samplelog::LogColumns stepped = vexilo::samplelog::ReadLogFile(dir.Write("big.log", text));
    const vexilo::samplelog::LogColumns whole = Parse(text);
    ASSERT_GT(whole.size(), 250000u);
    EXPECT_EQ(stepped.time, whole.time);
    EXPECT_EQ(stepped.curr, whole.curr);
    EXPECT_EQ(stepped.peak, whole.peak);
    EXPECT_EQ(stepped.load, whole.load);
}

// A header and then the same 37-byte data line, to at least bytes in all.
std::string LogOfOneLine(std::size_t bytes) {
    // The header is 6 bytes and each data line is 37 bytes with its CR LF. So the text is 6 + 37k
    // bytes, the first such size not below bytes.
    std::string text = "h\r\n-\r\n";
    while (text.size() < bytes)
        text += "23.03.2024 17:05:09\t\t5216\t\t5480\t\t12\r\n";
    return text;
}

TEST(LogFileReader, ProgressRisesWithEachStepAndIsWholeOnlyAtTheEnd) {
    // A caller shows progress and stops showing it at 1: that must not come
    // before the last line has been taken in.
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    // 12 << 20 is 12582912 bytes. With 37k + 6 at least that, k is 340079, the row count checked
    // at the end.
    const std::string text = LogOfOneLine(12u << 20);
    TempDir dir;
    vexilo::samplelog::LogColumns columns;
    vexilo::samplelog::LogFileReader reader(dir.Write("big.log", text), columns);
    double last = reader.Progress();
    int steps = 0;
    // While Step returns true more remains, so progress may rise or hold but must stay below 1.
    while (reader.Step()) {
        const double now = reader.Progress();
        EXPECT_GE(now, last) << "step " << steps;
        EXPECT_LT(now, 1.0) << "step " << steps;
        last = now;
        ++steps;
    }
    EXPECT_EQ(reader.Progress(), 1.0);
    // More than six steps means progress is seen between start and end.
    EXPECT_GT(steps, 6);
    // (size − 6) / 37 counts the data lines that follow the 6-byte header.
    EXPECT_EQ(columns.size(), (text.size() - 6) / 37);
}

} // namespace
