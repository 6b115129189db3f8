/*
 * These tests drive the main window's log loading through its file-name field and check the three
 * series it fills with current, peak and load values. Setting the field's text starts a load,
 * whether the text is set in code or typed. A readable log replaces every point in the series. A
 * folder or a missing file leaves them untouched, and an unreadable file leaves them untouched but
 * shows a message. Two tests check LogPoints directly: one for the order flag and ranges it
 * reports, one for whether a log read in steps matches a single parse. The last test catches the
 * progress dialog during a long load and cancels it.
 */
#include "ChartTime.h"
#include "LineSeries.h"
#include "LogFileReader.h"
#include "LogPoints.h"
#include "LogWriter.h"
#include "Main.h"
#include "MixedLog.h"
#include "ScopedLocale.h"
#include "TempDir.h"
#include "WidgetTestSupport.h"

#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace vexilo::app;
using namespace vexilo::charts;

namespace {

using testing_support::MessageCatcher;
using testing_support::TempDir;

// locale_ is declared before form, and members are built in declaration order, so the window is
// constructed with the Russian locale already in force.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::RequireLocale(locale_); }

    // Sample i is logged at firstDay plus i seconds, with current 1000+i, peak 2000+i and load i %
    // 101. Tests can therefore check any point by its index alone.
    std::string WriteLog(const std::string& name, int samples, double firstDay = 46000.0) {
        std::string path = dir.File(name);
        vexilo::samplelog::LogWriter writer(path);
        for (int i = 0; i < samples; ++i)
            writer.Append({firstDay + i / 86400.0, 1000 + i, 2000 + i, i % 101});
        return path;
    }
    // Setting the text is enough to start a load; no other call is needed.
    void Name(const std::string& path) { form.fne->setText(QString::fromStdString(path)); }
    // The counts are ordered current, peak, load, matching Series1, Series2 and LineSeries3.
    std::vector<std::size_t> Counts() const {
        return {form.Series1->Count(), form.Series2->Count(), form.LineSeries3->Count()};
    }

    testing_support::ScopedLocale locale_{"ru_RU.UTF-8"};
    TForm1 form;
    TempDir dir;
    MessageCatcher messages;
};

TEST_F(LoadTest, NamingALogReplacesThePoints) {
    Name(WriteLog("a.log", 30));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{30, 30, 30}));
    // The last of 30 points carries peak 2000+29 and a key 29 seconds after day 46000.
    EXPECT_DOUBLE_EQ(form.Series2->At(29).value, 2029);
    EXPECT_DOUBLE_EQ(form.Series2->At(29).key, ChartKey(46000.0 + 29 / 86400.0));
    EXPECT_DOUBLE_EQ(form.LineSeries3->At(29).value, 29);

    Name(WriteLog("b.log", 7, 46001.0));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{7, 7, 7})) << "replaced, not added";
    // Naming a again and then b again must end with b's 7 points, not 14, so a reload never
    // appends to what is there.
    Name(dir.File("a.log"));
    Name(dir.File("b.log"));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{7, 7, 7})) << "the same log twice: one copy";

    // Zero samples writes just the header, and loading it must empty all three series.
    Name(WriteLog("header-only.log", 0));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{0, 0, 0})) << "a log with only its header clears";
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A recorder notes what happened between samples on "#" lines (what it
// counts, marks a program sent): the window charts the samples as before.
TEST_F(LoadTest, ALogWithTheRecordersNotesChartsItsSamples) {
    const std::string path = dir.File("notes.log");
    {
        vexilo::samplelog::LogWriter writer(path);
        writer.AppendNote("# vexilo-record --memory rss: process 4242 (server)");
        writer.AppendNote("# vexilo-record follows\t2026-12-14 21:02:40.000\t4242\tserver");
        for (int i = 0; i < 30; ++i) {
            // A mark note comes before samples 5, 15 and 25. Series1 at index 5 must still hold
            // 1005, so notes take no slot in the series.
            if (i % 10 == 5)
                writer.AppendNote("# vexilo-record mark\t2026-12-14 21:02:41.123\t-\t-\tphase " +
                                  std::to_string(i) + " 12/14/26 21:02:41\t\t1\t\t1\t\t1");
            // A restart and an out-of-memory kill, within a second of samples.
            if (i == 12) {
                writer.AppendNote("# vexilo-record oom-kill\t2026-12-14 21:02:42.100\t4242\tserver");
                writer.AppendNote("# vexilo-record ended\t2026-12-14 21:02:42.101\t4242\t-\tserver");
                writer.AppendNote("# vexilo-record waits\t2026-12-14 21:02:42.300\t2\tserver");
                writer.AppendNote("# vexilo-record follows\t2026-12-14 21:02:43.500\t4377\tserver");
            }
            writer.Append({46000.0 + i / 86400.0, 1000 + i, 2000 + i, i % 101});
        }
    }
    Name(path);
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{30, 30, 30}));
    EXPECT_DOUBLE_EQ(form.Series2->At(29).value, 2029);
    EXPECT_DOUBLE_EQ(form.Series1->At(5).value, 1005);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(LoadTest, NamesThatAreNoReadableLog) {
    Name(WriteLog("a.log", 5));
    // A directory whose name ends in .log, so that the name alone cannot tell it from a log.
    std::filesystem::create_directory(dir.File("folder.log"));
    Name(dir.File("folder.log"));
    Name(dir.File("missing.log"));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{5, 5, 5})) << "a folder or no file: nothing happens";
    EXPECT_TRUE(messages.messages.isEmpty());

    // A file that exists but cannot be read, even by root; typed as a user
    // would, then set from here, outside any event delivery: the handler
    // shows its own failure either way.
    form.fne->setText(QString());
    QTest::keyClicks(form.fne->lineEdit(), QStringLiteral("/proc/self/mem"));
    // The field is emptied between attempts so that the same path is set again as new text.
    form.fne->setText(QString());
    EXPECT_NO_THROW(Name("/proc/self/mem"));
    // One identical message is expected from each attempt, the typed one and the one set in code.
    EXPECT_EQ(messages.messages, QStringList(2, QStringLiteral("Cannot open file /proc/self/mem")));
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{5, 5, 5})) << "the series keep their points";
}

TEST_F(LoadTest, TypingLoadsOnceTheTextNamesTheFile) {
    const std::string path = WriteLog("typed.log", 4);
    std::vector<std::size_t> loadedAt;
    form.fne->setText(QString());
    for (std::size_t length = 1; length <= path.size() + 1; ++length) {
        // Series1 is emptied before each key, so a non-zero count means that very key triggered a
        // load.
        form.Series1->Clear();
        // The final pass types one extra "x", so the text no longer names the file and must not
        // load again.
        const std::string typed = length <= path.size() ? path.substr(0, length) : path + "x";
        QTest::keyClick(form.fne->lineEdit(), typed.back());
        if (form.Series1->Count() > 0)
            loadedAt.push_back(length);
    }
    // Only the full path loads: no shorter prefix does, and neither does the path with the extra
    // character.
    EXPECT_EQ(loadedAt, std::vector<std::size_t>{path.size()});
}

TEST_F(LoadTest, ABigLogGivesEveryPointInTimeOrder) {
    // Some 12 MB, read in many steps. From line 200000 on
    // the clock was set back a day and more: the points must still come out
    // in time order, each with its own values.
    constexpr int kLines = 300000, kSetBack = 200000;
    auto second = [](int i) { return i < kSetBack ? i : i - kSetBack - 100000; };
    const std::string path = dir.File("big.log");
    {
        std::ofstream out(path, std::ios::binary);
        out << vexilo::samplelog::LogHeader();
        for (int i = 0; i < kLines; ++i)
            out << vexilo::samplelog::FormatDataLine(
                {46000.0 + second(i) / 86400.0, 1000 + i, 2000 + i, i % 101});
    }
    Name(path);
    ASSERT_EQ(Counts(), (std::vector<std::size_t>(3, kLines)));
    const LineSeries &curr = *form.Series1, &peak = *form.Series2, &load = *form.LineSeries3;
    for (int n = 0; n < kLines; ++n) {
        // The n-th point in time order: first the lines logged after the
        // clock went back, then the others.
        const int i = n < kLines - kSetBack ? kSetBack + n : n - (kLines - kSetBack);
        const double key = ChartKey(46000.0 + second(i) / 86400.0);
        const auto at = static_cast<std::size_t>(n);
        // The key is compared within a tolerance, while the value and the peak key must match
        // exactly.
        ASSERT_NEAR(curr.At(at).key, key, 1e-3) << n;
        ASSERT_EQ(curr.At(at).value, 1000 + i) << n;
        ASSERT_EQ(peak.At(at).key, curr.At(at).key) << n;
        ASSERT_EQ(peak.At(at).value, 2000 + i) << n;
        ASSERT_EQ(load.At(at).value, i % 101) << n;
    }
    double lower = 0, upper = 0;
    // ValueRange fills its two bounds and returns true. The current values span 1000 through
    // 1000+299999.
    ASSERT_TRUE(form.Series1->ValueRange(lower, upper));
    EXPECT_EQ(lower, 1000);
    EXPECT_EQ(upper, 1000 + kLines - 1);
    ASSERT_TRUE(form.LineSeries3->ValueRange(lower, upper));
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
}

TEST(LogPoints, PointsAndRangesAsAppendedInOrderOrNot) {
    // Seconds as date-time numbers: a batch that starts before the points
    // already appended leaves them out of order.
    auto at = [](int second) {
        return vexilo::samplelog::Sample{46000.0 + second / 86400.0, 10 + second, 20, second % 7};
    };
    // The first batch {30, 31} continues after 20, so the points stay sorted. The second starts at
    // 19, before 20, so sorted must come back false.
    for (const auto& [next, inOrder] : {std::pair{std::vector{30, 31}, true}, {std::vector{19, 40}, false}}) {
        LogPoints log;
        log.Reserve(10);
        const vexilo::samplelog::Sample first[] = {at(10), at(20)};
        log.Append(first);
        std::vector<vexilo::samplelog::Sample> samples;
        for (const int second : next)
            samples.push_back(at(second));
        log.Append(samples);
        ASSERT_EQ(log.size(), 4u);
        const LogPoints::Series series = log.TakeSeries();
        EXPECT_EQ(series.sorted, inOrder) << next.front();
        ASSERT_EQ(series.curr.points.size(), 4);
        // Index 2 holds the first sample of the second batch, so the points keep append order even
        // when sorted is false.
        EXPECT_EQ(series.curr.points[2].value, 10 + next.front());
        EXPECT_EQ(series.peak.points[3].key, ChartKey(at(next.back()).time));
        EXPECT_EQ(series.curr.max, 10 + std::max(20, next.back()));
        // Load is second % 7. With {10, 20, 30, 31} the minimum is 2, from 30. With {10, 20, 19,
        // 40} it is 3, from 10.
        EXPECT_EQ(series.load.min, std::min(3, next.front() % 7));
        // TakeSeries hands over the points and leaves the log empty.
        EXPECT_EQ(log.size(), 0u) << "taken";
    }
}

TEST(LogPoints, ALogReadInStepsGivesThePointsOfOneParse) {
    // Some 12 MB, read in many steps; lines that give no sample, and lines
    // a lone CR ends.
    testing_support::ScopedLocale locale("ru_RU.UTF-8");
    testing_support::RequireLocale(locale);
    // RequireLocale can end the test, so the loop runs only if neither a skip nor a fatal failure
    // was recorded.
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const bool loneCRs : {false, true}) {
        SCOPED_TRACE(loneCRs ? "with lone CRs" : "CR LF and LF");
        const std::string text = testing_support::MixedLog(300000, loneCRs);
        TempDir dir;
        LogPoints log;
        {
            // The reader sits in its own scope so it is destroyed before the points are taken and
            // compared.
            vexilo::samplelog::LogFileReader reader(dir.Write("big.log", text), log);
            while (reader.Step()) {
            }
        }
        vexilo::samplelog::LogColumns whole;
        vexilo::samplelog::LogParser parser(whole);
        parser.Feed(text);
        parser.Finish();
        const LogPoints::Series series = log.TakeSeries();
        // Some of the 300000 lines give no sample. At least 250000 must, so that the comparison
        // covers real data.
        ASSERT_GT(whole.size(), 250000u);
        ASSERT_EQ(static_cast<std::size_t>(series.curr.points.size()), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const auto n = static_cast<qsizetype>(i);
            ASSERT_EQ(series.curr.points[n].key, ChartKey(whole.time[i])) << i;
            ASSERT_EQ(series.peak.points[n].key, ChartKey(whole.time[i])) << i;
            ASSERT_EQ(series.curr.points[n].value, whole.curr[i]) << i;
            ASSERT_EQ(series.peak.points[n].value, whole.peak[i]) << i;
            ASSERT_EQ(series.load.points[n].value, whole.load[i]) << i;
        }
    }
}

TEST_F(LoadTest, ALongLoadShowsProgressAndCanBeCancelled) {
    Name(WriteLog("small.log", 3));
    const std::string big = dir.File("big.log");
    {
        // A time of its own on every line, as a log at one sample a second
        // has: each is read in full. Four months of 1.5M lines each keep a
        // debug build loading for over a second.
        constexpr std::size_t kLines = 1500000, kLineBytes = 37, kMonthDigit = 4;
        std::string month;
        char line[64];
        for (int i = 0; i < static_cast<int>(kLines); ++i) {
            std::snprintf(line, sizeof line, "%02d.03.2024 %02d:%02d:%02d\t\t5216\t\t5480\t\t12\r\n",
                          1 + i / 86400 % 28, i / 3600 % 24, i / 60 % 60, i % 60);
            month += line;
        }
        ASSERT_EQ(month.size(), kLines * kLineBytes);
        std::ofstream out(big, std::ios::binary);
        out << vexilo::samplelog::LogHeader();
        for (char digit : {'3', '4', '5', '6'}) {
            // The same 1.5M-line block is written four times, with only the month digit changed in
            // place for each pass.
            for (std::size_t i = 0; i < kLines; ++i)
                month[i * kLineBytes + kMonthDigit] = digit;
            out << month;
        }
    }
    bool sawProgress = false;
    QTimer poll;
    // The timer can fire only while the load processes events. Finding the dialog proves progress
    // was shown, and cancelling it ends the load.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* progress = form.findChild<QProgressDialog*>(QStringLiteral("logProgress"))) {
            sawProgress = true;
            progress->cancel();
        }
    });
    poll.start(20);
    Name(big); // returns once the load is cancelled or done
    poll.stop();
    if (!sawProgress)
        GTEST_SKIP() << "this machine read the whole log before the progress was due";
    // A cancelled load must leave the three points from small.log in place.
    EXPECT_EQ(Counts(), (std::vector<std::size_t>{3, 3, 3})) << "cancelled: the old points stay";
}

} // namespace
