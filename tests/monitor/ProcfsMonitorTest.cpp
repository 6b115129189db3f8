/*
 * Tests the Linux /proc readers. ParseStatusMemory takes VmRSS and VmHWM from a status text as
 * bytes, and ParseStatCpuTimes folds the machine-wide cpu line of stat into idle, kernel and user
 * times. QueryProcessMeasureIn reads a chosen memory measure from statm or smaps_rollup and tells
 * Read, Gone and Refused apart. The functions ending in In read below a given root, so most tests
 * build their tree in a TempDir; the rest read the live /proc of this process or of a Child that
 * touches the given number of MiB until Kill ends it.
 */
#include "ProcfsMonitor.h"

#include "Child.h"
#include "ProcFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using vexilo::monitor::CpuTimes;
using vexilo::monitor::ProcessMemoryCounters;
using namespace vexilo::procfs;

// The status values are in kB, read as KiB, so VmRSS 5216 becomes 5216 << 10 bytes; the other
// lines are there to be skipped.
constexpr const char* kUserStatus = "Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\nPid:\t4242\n"
                                    "VmPeak:\t   10452 kB\nVmSize:\t   10388 kB\nVmLck:\t       0 kB\n"
                                    "VmHWM:\t    5480 kB\nVmRSS:\t    5216 kB\nRssAnon:\t    1800 kB\n"
                                    "Threads:\t1\n";

TEST(ProcStatus, MemoryCountersInBytes) {
    struct Case {
        const char* label;
        std::string status;
        bool ok;
        std::uint64_t rss, hwm;
    };
    // Over 4 GiB: VmRSS 8388608 kB times 1024 is 8 GiB, past 32 bits. Each failing case lacks a
    // VmRSS or VmHWM line that starts a line and holds a number.
    const Case cases[] = {
        {"user process", kUserStatus, true, 5216ull << 10, 5480ull << 10},
        {"over 4 GiB does not wrap", "VmHWM:\t12582912 kB\nVmRSS:\t 8388608 kB\n", true, 8ull << 30,
         12ull << 30},
        {"kernel thread has no Vm lines", "Name:\tkworker/0:1\nState:\tI (idle)\nThreads:\t1\n", false, 0, 0},
        {"cut short before VmRSS", "Name:\tx\nVmHWM:\t    5480 kB\nVmR", false, 0, 0},
        {"garbage value", "VmHWM:\t    5480 kB\nVmRSS:\t  lots kB\n", false, 0, 0},
        {"key inside another line", "XVmRSS:\t1 kB\nVmHWM:\t2 kB\n", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both counters start at 7, so a failed parse that wrote nothing can be told apart from
        // one that wrote zero.
        ProcessMemoryCounters counters{7, 7};
        EXPECT_EQ(ParseStatusMemory(c.status, counters), c.ok);
        if (c.ok) {
            EXPECT_EQ(counters.workingSetBytes, c.rss);
            EXPECT_EQ(counters.peakWorkingSetBytes, c.hwm);
            EXPECT_EQ(vexilo::monitor::BytesToKiB(counters.workingSetBytes), c.rss >> 10);
        } else {
            EXPECT_EQ(counters.workingSetBytes, 7u) << "a failed read leaves the counters alone";
        }
    }
}

TEST(ProcStat, CpuTimesFromFirstLine) {
    struct Case {
        const char* label;
        const char* stat;
        bool ok;
        CpuTimes expected;
    };
    // As the expected values show, idle is idle plus iowait; kernel is system, irq, softirq and
    // that idle; user is user, nice and steal; guest and guest_nice are left out. So idle is 400 +
    // 50 = 450, kernel is 30 + 6 + 7 + 450 = 493 and user is 128. With only four fields, idle is
    // 400 and kernel is 430. A per-cpu line first fails.
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"current kernel",
         "cpu  100 20 30 400 50 6 7 8 90 10\ncpu0 1 2 3 4 5 6 7 8 9 10\n",
         true,
         {450, 30 + 6 + 7 + 450, 100 + 20 + 8}},
        {"old kernel: four fields", "cpu  100 20 30 400\n", true, {400, 430, 120}},
        {"too few fields", "cpu  100 20 30\n", false, {}},
        {"per-cpu line first", "cpu0 1 2 3 4\n", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CpuTimes times;
        ASSERT_EQ(ParseStatCpuTimes(c.stat, times), c.ok);
        if (c.ok) {
            EXPECT_EQ(times.idle, c.expected.idle);
            EXPECT_EQ(times.kernel, c.expected.kernel);
            EXPECT_EQ(times.user, c.expected.user);
        }
    }
}

// Reads a file from the test data folder. A failed read is reported, but the test goes on with the
// text as it stands.
std::string Captured(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadFile(std::string(VEXILO_TEST_DATA) + "/" + name, text)) << name;
    return text;
}

TEST(ProcfsReaders, CapturedInputs) {
    struct Case {
        const char* file;
        bool ok;
        std::uint64_t rssKiB, hwmKiB;
    };
    // A normal process, a kernel thread with no Vm lines, and a zombie; only the first is expected
    // to parse.
    const Case statuses[] = {
        {"proc-status-normal.txt", true, 1884, 1884},
        {"proc-status-kthread.txt", false, 0, 0},
        {"proc-status-zombie.txt", false, 0, 0}, // its memory is gone; it cannot be watched
    };
    for (const Case& c : statuses) {
        SCOPED_TRACE(c.file);
        ProcessMemoryCounters counters;
        ASSERT_EQ(ParseStatusMemory(Captured(c.file), counters), c.ok);
        if (c.ok) {
            EXPECT_EQ(counters.workingSetBytes, c.rssKiB << 10);
            EXPECT_EQ(counters.peakWorkingSetBytes, c.hwmKiB << 10);
        }
    }
    // cpu  367835 0 37715 177597 5969 0 100 1199 0 0
    CpuTimes times;
    ASSERT_TRUE(ParseStatCpuTimes(Captured("proc-stat-2cores.txt"), times));
    EXPECT_EQ(times.idle, 177597u + 5969u);
    EXPECT_EQ(times.kernel, 37715u + 0u + 100u + 177597u + 5969u);
    EXPECT_EQ(times.user, 367835u + 0u + 1199u);
}

TEST(ProcfsReaders, ManyCoreStatGivesTheWholeMachine) {
    // 64 per-CPU lines and a long intr line, read the way a run reads it.
    // The kernel adds up the first line in a pass of its own, so it may be a
    // tick or so per CPU ahead of the sum of the per-CPU lines.
    testing_support::TempDir proc;
    const std::string stat = Captured("proc-stat-64cpus.txt");
    proc.Write("stat", stat);
    CpuTimes whole;
    ASSERT_TRUE(ReadCpuTimesIn(proc.path(), whole));
    CpuTimes sum;
    std::size_t cpus = 0;
    // Each per-CPU line starts after a newline, while the machine-wide line at the very start has
    // none, so it is skipped. fields is the space after the cpuN name. The rest of that line is
    // parsed under a plain cpu name, which ParseStatCpuTimes accepts.
    for (std::size_t at = stat.find("\ncpu"); at != std::string::npos; at = stat.find("\ncpu", at + 1)) {
        const std::size_t fields = stat.find(' ', at);
        CpuTimes one;
        ASSERT_TRUE(ParseStatCpuTimes("cpu " + stat.substr(fields, stat.find('\n', fields) - fields), one));
        sum.idle += one.idle;
        sum.kernel += one.kernel;
        sum.user += one.user;
        ++cpus;
    }
    EXPECT_EQ(cpus, 64u);
    EXPECT_EQ(whole.user, sum.user);
    // Idle may drift one tick per CPU; kernel includes idle, so its sum is allowed twice that.
    EXPECT_NEAR(static_cast<double>(whole.idle), static_cast<double>(sum.idle), 64.0);
    EXPECT_NEAR(static_cast<double>(whole.kernel), static_cast<double>(sum.kernel), 2 * 64.0);
}

// pid 2 has a status without Vm lines, 999 has no folder, and pid 0 is refused. stat gives idle 4
// + 5 = 9, and a root that does not exist fails the stat read.
TEST(ProcfsReaders, ReadRecordedTree) {
    testing_support::TempDir proc;
    proc.Write("4242/status", kUserStatus);
    proc.Write("2/status", "Name:\tkthreadd\nThreads:\t1\n");
    proc.Write("stat", "cpu  1 2 3 4 5 6 7 8 0 0\n");
    ProcessMemoryCounters counters;
    EXPECT_TRUE(QueryProcessMemoryIn(proc.path(), 4242, counters));
    EXPECT_EQ(counters.workingSetBytes, 5216u << 10);
    EXPECT_FALSE(QueryProcessMemoryIn(proc.path(), 2, counters)) << "kernel thread";
    EXPECT_FALSE(QueryProcessMemoryIn(proc.path(), 999, counters)) << "vanished";
    EXPECT_FALSE(QueryProcessMemoryIn(proc.path(), 0, counters)) << "pid 0";
    CpuTimes times;
    EXPECT_TRUE(ReadCpuTimesIn(proc.path(), times));
    EXPECT_EQ(times.idle, 9u);
    EXPECT_FALSE(ReadCpuTimesIn(proc.File("missing"), times));
}

TEST(ProcfsReaders, MeasuresOfARecordedTree) {
    using vexilo::monitor::MeasureRead;
    using vexilo::monitor::MemoryMeasure;
    testing_support::TempDir proc;
    proc.Write("4242/status", kUserStatus);
    proc.Write("4242/smaps_rollup", "55d0c6a4e000-7ffd2b5f4000 ---p 00000000 00:00 0    [rollup]\n"
                                    "Rss:                5216 kB\nPss:                2048 kB\n"
                                    "Pss_Anon:           1700 kB\n");
    proc.Write("4242/statm", "2000 1304 854 10 0 500 0\n"); // 450 pages anonymous
    proc.Write("77/statm", "0 0 0 0 0 0 0\n");              // a zombie
    proc.Write("77/smaps_rollup", "");
    proc.Write("88/statm", "900 203 150 10 0 60 0\n"); // its smaps_rollup cannot be read: another user's
    proc.Write("99/statm", "900 203 150 10 0 60 0\n"); // ended once its statm was read
    proc.Write("99/smaps_rollup", "");
    // statm counts pages, so the expected bytes scale by this machine's page size.
    const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    struct Case {
        std::uint32_t pid;
        MemoryMeasure measure;
        MeasureRead read;
        std::uint64_t bytes;
    };
    // Rss is statm's resident field, 1304 pages; Anon is resident less shared, 1304 - 854 = 450;
    // Pss is smaps_rollup's Pss line, 2048 kB. An all-zero statm, an empty smaps_rollup or a
    // missing folder read as Gone. pid 88 has no smaps_rollup, which is expected as Refused, while
    // its Rss still reads from statm.
    const Case cases[] = {
        {4242, MemoryMeasure::Rss, MeasureRead::Read, 1304 * page},
        {4242, MemoryMeasure::Anon, MeasureRead::Read, 450 * page},
        {4242, MemoryMeasure::Pss, MeasureRead::Read, 2048 << 10},
        {77, MemoryMeasure::Rss, MeasureRead::Gone, 0},
        {77, MemoryMeasure::Pss, MeasureRead::Gone, 0},
        {88, MemoryMeasure::Rss, MeasureRead::Read, 203 * page},
        {88, MemoryMeasure::Pss, MeasureRead::Refused, 0},
        {99, MemoryMeasure::Pss, MeasureRead::Gone, 0},
        {999, MemoryMeasure::Anon, MeasureRead::Gone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pid << " measure " << static_cast<int>(c.measure));
        std::uint64_t bytes = 0;
        EXPECT_EQ(QueryProcessMeasureIn(proc.path(), c.pid, c.measure, bytes), c.read);
        // Only Read is expected to set bytes; every other outcome leaves it at 0.
        EXPECT_EQ(bytes, c.bytes);
    }
    vexilo::monitor::StatmPages pages;
    EXPECT_FALSE(vexilo::monitor::ParseStatm("12 34", pages)) << "cut short";
}

TEST(ProcFile, KeptOpenReadsAfreshEachTime) {
    // A recorded file is no /proc file: rewritten, it reads anew.
    testing_support::TempDir dir;
    dir.Write("stat", "cpu  1 2 3 4\n");
    std::string text;
    ASSERT_TRUE(ReadFileKeptOpen(dir.File("stat"), text));
    EXPECT_EQ(text, "cpu  1 2 3 4\n");
    // Rewriting the file between reads must show the new text, so a kept-open read cannot hand
    // back the old contents.
    dir.Write("stat", "cpu  5 6 7 8\n");
    ASSERT_TRUE(ReadFileKeptOpen(dir.File("stat"), text));
    EXPECT_EQ(text, "cpu  5 6 7 8\n");
    // A /proc file kept open shows what the kernel says now.
    ProcessMemoryCounters before, after;
    ASSERT_TRUE(ReadFileKeptOpen("/proc/self/status", text));
    ASSERT_TRUE(ParseStatusMemory(text, before));
    // Each of the 32 MiB is set to 1, so every page is written and resident.
    std::vector<char> touched(32 << 20, 1);
    ASSERT_TRUE(ReadFileKeptOpen("/proc/self/status", text));
    ASSERT_TRUE(ParseStatusMemory(text, after));
    // Printing one byte in the message keeps the vector in use, and 30 MiB leaves room below the
    // full 32.
    EXPECT_GE(after.workingSetBytes, before.workingSetBytes + (30u << 20)) << touched[touched.size() / 2];
}

// Counts the entries of /proc/self/fd; whatever the listing itself opens is counted both times.
TEST(ProcFile, FilesKeptOpenAreClosedWhenTheirThreadEnds) {
    const auto openFiles = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++count;
        return count;
    };
    const std::size_t before = openFiles();
    std::thread reader([] {
        std::string text;
        EXPECT_TRUE(ReadFileKeptOpen("/proc/self/stat", text));
        EXPECT_TRUE(ReadFileKeptOpen("/proc/self/status", text));
    });
    // Joined before the second count, so any descriptors the thread kept open must already be
    // closed.
    reader.join();
    EXPECT_EQ(openFiles(), before);
}

TEST(ProcessMemoryLive, ChildThatTouches64MiB) {
    constexpr std::uint64_t kTouched = 64ull << 20;
    testing_support::Child child(64);
    ProcessMemoryCounters counters;
    ASSERT_TRUE(vexilo::monitor::QueryProcessMemory(static_cast<std::uint32_t>(child.pid()), counters));
    // The block plus the program's own few MiB of code and libraries.
    EXPECT_GE(counters.workingSetBytes, kTouched);
    EXPECT_LE(counters.workingSetBytes, kTouched + (8ull << 20));
    EXPECT_GE(counters.peakWorkingSetBytes, counters.workingSetBytes);
    EXPECT_LE(counters.peakWorkingSetBytes, kTouched + (8ull << 20));
    const auto pid = static_cast<std::uint32_t>(child.pid());
    // Once killed, the pid must fail to read; pid 0 fails as well, and this process's own pid
    // reads.
    child.Kill();
    EXPECT_FALSE(vexilo::monitor::QueryProcessMemory(pid, counters)) << "a dead child";
    EXPECT_FALSE(vexilo::monitor::QueryProcessMemory(0, counters));
    EXPECT_TRUE(vexilo::monitor::QueryProcessMemory(static_cast<std::uint32_t>(::getpid()), counters));
}

TEST(ProcessMemoryLive, MeasuresOfAChildThatTouches64MiB) {
    // Its own 64 MiB are anonymous, and shared with no one: all three
    // measures hold them; only the resident set holds the shared libraries whole.
    constexpr std::uint64_t kTouched = 64ull << 20;
    testing_support::Child child(64);
    const auto pid = static_cast<std::uint32_t>(child.pid());
    std::uint64_t rss = 0, anon = 0, pss = 0;
    ASSERT_EQ(vexilo::monitor::QueryProcessMeasure(pid, vexilo::monitor::MemoryMeasure::Rss, rss),
              vexilo::monitor::MeasureRead::Read);
    ASSERT_EQ(vexilo::monitor::QueryProcessMeasure(pid, vexilo::monitor::MemoryMeasure::Anon, anon),
              vexilo::monitor::MeasureRead::Read);
    ASSERT_EQ(vexilo::monitor::QueryProcessMeasure(pid, vexilo::monitor::MemoryMeasure::Pss, pss),
              vexilo::monitor::MeasureRead::Read);
    // Each measure is expected within the same 8 MiB above the touched block, and neither
    // anonymous nor proportional memory may exceed the resident set.
    for (const std::uint64_t bytes : {rss, anon, pss}) {
        EXPECT_GE(bytes, kTouched);
        EXPECT_LE(bytes, kTouched + (8ull << 20));
    }
    EXPECT_LE(anon, rss);
    EXPECT_LE(pss, rss);
    // After Kill the Pss read reports Gone, not Refused.
    child.Kill();
    EXPECT_EQ(vexilo::monitor::QueryProcessMeasure(pid, vexilo::monitor::MemoryMeasure::Pss, pss),
              vexilo::monitor::MeasureRead::Gone);
}

} // namespace
