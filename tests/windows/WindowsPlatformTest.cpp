// The Windows platform layer on Windows (or Wine): processes, memory
// counters, CPU times, the locale's date-time text and the log files. The
// locale is the user's, which Wine takes from LC_ALL; the tests run under two.
#include "AppError.h"
#include "Child.h"
#include "CpuLoad.h"
#include "LocaleTime.h"
#include "LocaleTimeParser.h"
#include "LogFileReader.h"
#include "LogWriter.h"
#include "ProcessList.h"
#include "ProcessMemory.h"
#include "TempDir.h"
#include "Wine.h"

#include <gtest/gtest.h>

#include <windows.h>
// windows.h first: the tool-help header builds on its types.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <tlhelp32.h>

namespace {

using namespace vexilo::basics;
using namespace vexilo::monitor;
using namespace vexilo::processes;
using namespace vexilo::samplelog;

// The record whose size the snapshot walk must announce: 304 bytes on 64-bit
// builds (the 32-bit record has 296).
static_assert(sizeof(void*) != 8 || sizeof(PROCESSENTRY32) == 304);

// ListProcesses must name both this test binary and a child started by the test under its image
// names. FormatProcessEntry joins a pid and a name with " | ".
TEST(WindowsProcesses, ListHoldsThisTestAndAChild) {
    testing_support::Child child;
    const std::vector<ProcessInfo> processes = ListProcesses();
    // A pid that is missing from the list yields "(not listed)", so a failed check shows the
    // absence instead of an empty name.
    auto named = [&](std::uint32_t pid) -> std::string {
        for (const ProcessInfo& p : processes)
            if (p.pid == pid)
                return p.name;
        return "(not listed)";
    };
    EXPECT_EQ(named(::GetCurrentProcessId()), "core_tests.exe");
    EXPECT_EQ(named(static_cast<std::uint32_t>(child.pid())), testing_support::Child::kName);
    EXPECT_EQ(FormatProcessEntry({::GetCurrentProcessId(), "core_tests.exe"}),
              std::to_string(::GetCurrentProcessId()) + " | core_tests.exe");
}

TEST(WindowsMemory, CountersOfThisProcessGrowWithTouchedMemory) {
    ProcessMemoryCounters before, after;
    ASSERT_TRUE(QueryProcessMemory(::GetCurrentProcessId(), before));
    EXPECT_GT(before.workingSetBytes, 0u);
    // memset writes every page of the 64 MiB block, so the pages become part of the working set.
    // The check below asks for at least 60 MiB of growth, which leaves 4 MiB of slack.
    std::vector<char> block(64 << 20);
    std::memset(block.data(), 1, block.size());
    ASSERT_TRUE(QueryProcessMemory(::GetCurrentProcessId(), after));
    EXPECT_GE(after.workingSetBytes, before.workingSetBytes + (60u << 20));
    EXPECT_GE(after.peakWorkingSetBytes, after.workingSetBytes);
    // Pid 0 must make the query report failure, not zeroed counters.
    EXPECT_FALSE(QueryProcessMemory(0, after)) << "the idle process cannot be opened";
    // The child is expected to hold at least 32 MiB of working set once the query succeeds.
    testing_support::Child child(32);
    ASSERT_TRUE(QueryProcessMemory(static_cast<std::uint32_t>(child.pid()), after));
    EXPECT_GE(after.workingSetBytes, 32u << 20);
}

TEST(WindowsMemory, AnEndedProcessIsGoneThoughAHandleKeepsItsRecord) {
    testing_support::Child child;
    const auto pid = static_cast<std::uint32_t>(child.pid());
    // As its parent or a task manager would: the record outlives the process.
    const HANDLE held = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ASSERT_TRUE(held);
    // After the kill, both queries must treat the pid as ended, even while the held handle keeps
    // the process record alive. The measure query reports Gone in particular, not a read failure.
    child.Kill();
    ProcessMemoryCounters counters;
    EXPECT_FALSE(QueryProcessMemory(pid, counters));
    std::uint64_t bytes = 0;
    EXPECT_EQ(QueryProcessMeasure(pid, MemoryMeasure::Rss, bytes), MeasureRead::Gone);
    ::CloseHandle(held);
}

TEST(WindowsMemory, MeasuresAndTheTreeOfAChild) {
    testing_support::Child child(32);
    const auto pid = static_cast<std::uint32_t>(child.pid());
    std::uint64_t rss = 0, anon = 0, pss = 0;
    EXPECT_EQ(QueryProcessMeasure(pid, MemoryMeasure::Rss, rss), MeasureRead::Read);
    EXPECT_EQ(QueryProcessMeasure(pid, MemoryMeasure::Anon, anon), MeasureRead::Read);
    EXPECT_GE(rss, 32ull << 20);
    // Wine (9.0 and older) gives no private bytes: it reports 0.
    if (!testing_support::UnderWine() || anon != 0) {
        EXPECT_GE(anon, 32ull << 20) << "private bytes";
    }
    // Pss is not offered on this platform, so any outcome other than Read passes.
    EXPECT_NE(QueryProcessMeasure(pid, MemoryMeasure::Pss, pss), MeasureRead::Read) << "no such measure here";
    // ProcessTree puts the given process first, followed by its descendants, so the child must
    // appear in it before the kill and be missing after.
    const std::vector<std::uint32_t> tree = ProcessTree(GetCurrentProcessId());
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front(), GetCurrentProcessId());
    EXPECT_NE(std::find(tree.begin(), tree.end(), pid), tree.end()) << "the child is in this test's tree";
    child.Kill();
    const std::vector<std::uint32_t> after = ProcessTree(GetCurrentProcessId());
    EXPECT_EQ(std::find(after.begin(), after.end(), pid), after.end()) << "ended, it left the tree";
}

TEST(WindowsCpu, TimesAndLoad) {
    CpuTimes times;
    ASSERT_TRUE(ReadCpuTimes(times));
    EXPECT_GE(times.kernel, times.idle) << "kernel time counts idle in";
    // Repeated calls must each stay between 0 and 100 percent.
    for (int i = 0; i < 3; ++i) {
        const int load = SystemCpuLoad();
        EXPECT_GE(load, 0);
        EXPECT_LE(load, 100);
    }
}

TEST(WindowsLocaleTime, WritesTheUsersFormAndReadsItBack) {
    // 17:05:09 on 23 March 2024. en_US writes it with a 12-hour clock and PM, ru_RU with dots and
    // a 24-hour clock. Any other locale checks only the round trip.
    const DateTime known = EncodeDateTime(CivilTime(2024, 3, 23, 17, 5, 9));
    const std::string text = FormatLocaleDateTime(known);
    // What each locale's short date and long time make of it.
    const std::string locale = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    if (locale.rfind("en_US", 0) == 0) {
        EXPECT_EQ(text, "3/23/2024 5:05:09 PM");
    } else if (locale.rfind("ru_RU", 0) == 0) {
        EXPECT_EQ(text, "23.03.2024 17:05:09");
    }
    DateTime read = 0;
    ASSERT_TRUE(ParseLocaleDateTime(text, read)) << text;
    // Half a second, expressed as a fraction of a day, since DateTime counts days.
    EXPECT_NEAR(read, known, 0.5 / 86400);
    EXPECT_FALSE(ParseLocaleDateTime("", read));
    EXPECT_FALSE(ParseLocaleDateTime("garbage", read));
}

TEST(WindowsLocaleTime, FastReaderAgreesWithTheSystemOnWriterOutput) {
    const LocaleTimeParser parser;
    // A fixed seed makes the 2000 values the same on every run. Flooring to whole seconds means
    // the text the writer produces holds the value exactly.
    std::mt19937 random(20261213);
    for (int i = 0; i < 2000; ++i) {
        const DateTime value =
            std::floor(std::uniform_real_distribution<double>(36526, 54789)(random) * 86400) / 86400;
        const std::string text = FormatLocaleDateTime(value);
        DateTime fast = -1, reference = -1;
        // The fast parser must succeed or fail exactly when the system parser does, and give
        // exactly the same value.
        ASSERT_EQ(parser.Parse(text, fast), ParseLocaleDateTime(text, reference)) << text;
        ASSERT_EQ(fast, reference) << text;
        ASSERT_NEAR(fast, value, 0.5 / 86400) << text;
    }
}

TEST(WindowsLog, WriterAndReaderRoundTrip) {
    testing_support::TempDir dir;
    const std::string path = dir.File("run.log");
    {
        LogWriter writer(path);
        for (int i = 0; i < 300; ++i)
            writer.Append({46000.25 + i * 37 / 86400.0, 1000 + i, 2000 + i, i % 101});
    }
    const std::string text = testing_support::ReadAll(path);
    EXPECT_EQ(text.substr(0, LogHeader().size()), LogHeader());
    // 302 lines: the header's two plus the 300 samples, each ended by CR LF.
    EXPECT_EQ(testing_support::CrLfLines(text).size(), 302u);
    const LogColumns columns = ReadLogFile(path);
    ASSERT_EQ(columns.size(), 300u);
    EXPECT_EQ(columns.curr[299], 1299);
    EXPECT_NEAR(columns.time[299], 46000.25 + 299 * 37 / 86400.0, 0.5 / 86400);

    // An existing log without a final line end keeps its bytes and gets one.
    const std::string header(kHeaderLine1);
    // The old log ends in "x" with no line end. Append must add CR LF after it before its own
    // line, so the first header.size() + 8 bytes are checked: newline, three dashes, newline, x,
    // CR, LF.
    const std::string old = dir.Write("old.log", header + "\n---\nx");
    LogWriter(old).Append({46000.5, 1, 2, 3});
    EXPECT_EQ(testing_support::ReadAll(old).substr(0, header.size() + 8), header + "\n---\nx\r\n");
    // A file that is no log is refused and left as it was.
    const std::string other = dir.Write("other.txt", "[settings]\r\nx=1\r\n");
    // NotALog is thrown from the constructor, before any byte is written.
    EXPECT_THROW(LogWriter{other}, NotALog);
    EXPECT_EQ(testing_support::ReadAll(other), "[settings]\r\nx=1\r\n");
}

TEST(WindowsLog, ALongLogIsReadWhole) {
    // Read in many steps, by offset, to the end of the file.
    testing_support::TempDir dir;
    std::string text = LogHeader();
    constexpr int kSamples = 80000; // some 3 MB
    for (int i = 0; i < kSamples; ++i)
        text += FormatDataLine({46000.25 + i * 0.04 / 86400, 1000 + i, 2000 + i, i % 101});
    const LogColumns columns = ReadLogFile(dir.Write("long.log", text));
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(kSamples));
    // A step of 7919 checks eleven samples spread across all 80000, indices 0 to 79190.
    for (std::size_t i = 0; i < columns.size(); i += 7919) {
        EXPECT_EQ(columns.curr[i], 1000.0 + static_cast<double>(i));
        EXPECT_EQ(columns.load[i], static_cast<double>(i % 101));
    }
}

TEST(WindowsLog, FailuresUseTheSystemTexts) {
    testing_support::TempDir dir;
    // A directory named like a log cannot be opened as a file, so LogWriter must throw AppError
    // with the text "Cannot create file" followed by the path.
    std::filesystem::create_directory(dir.File("folder.log"));
    try {
        LogWriter writer(dir.File("folder.log"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("folder.log"));
    }
    EXPECT_THROW(ReadLogFile(dir.File("missing.log")), AppError);
}

} // namespace
