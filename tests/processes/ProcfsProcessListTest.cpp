/*
 * Tests process naming and listing against made-up /proc trees written into a temporary folder.
 * ChooseProcessName is fed comm and cmdline texts directly. ListProcessesIn is pointed at the
 * temporary folder, and its result is turned into a pid-to-name map that also flags any pid listed
 * twice. The recorded tree also holds entries that must be skipped: a folder with no comm, names
 * that are not numbers, and a pid with a leading zero.
 */
#include "ProcfsProcessList.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using vexilo::processes::ChooseProcessName;
using vexilo::processes::ListProcessesIn;
using vexilo::processes::ProcessInfo;

namespace {

struct NameCase {
    const char* label;
    std::string_view comm;
    std::string_view cmdline;
    const char* expected;
};

TEST(ProcessName, ChosenFromCommAndCmdline) {
    using namespace std::string_view_literals;
    // The cmdline texts hold NUL bytes, so they need the sv literal; a plain char pointer would
    // end at the first NUL. As the cases show, argv0's base name replaces comm only when comm is
    // 15 characters long and argv0's base name starts with it.
    const NameCase cases[] = {
        {"short comm", "bash\n", "/bin/bash\0-l\0"sv, "bash"},
        {"short comm ignores argv0", "python3\n", "/usr/bin/python3.11\0x.py\0"sv, "python3"},
        {"cut comm completed from argv0", "gnome-session-b\n", "/usr/libexec/gnome-session-binary\0"sv,
         "gnome-session-binary"},
        {"argv0 without a path", "gnome-session-b\n", "gnome-session-binary\0--x\0"sv,
         "gnome-session-binary"},
        {"kernel thread: empty cmdline", "kworker/0:1H-kb\n", ""sv, "kworker/0:1H-kb"},
        {"argv0 not starting with comm", "exactly15chars_\n", "/opt/other\0"sv, "exactly15chars_"},
        {"argv0 equal to comm", "exactly15chars_\n", "exactly15chars_\0"sv, "exactly15chars_"},
        {"comm without newline", "init", "", "init"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ChooseProcessName(c.comm, c.cmdline), c.expected);
    }
}

std::map<std::uint32_t, std::string> AsMap(const std::vector<ProcessInfo>& processes) {
    std::map<std::uint32_t, std::string> byPid;
    for (const ProcessInfo& p : processes)
        EXPECT_TRUE(byPid.emplace(p.pid, p.name).second) << "pid listed twice: " << p.pid;
    return byPid;
}

TEST(ProcfsProcessList, ReadsRecordedTree) {
    using namespace std::string_view_literals;
    testing_support::TempDir proc;
    proc.Write("1/comm", "systemd\n");
    proc.Write("1/cmdline", "/sbin/init\0splash\0"sv);
    proc.Write("2/comm", "kthreadd\n");
    proc.Write("2/cmdline", "");
    proc.Write("873/comm", "gnome-session-b\n");
    proc.Write("873/cmdline", "/usr/libexec/gnome-session-binary\0--systemd\0"sv);
    proc.Write("40000/comm", "kworker/u8:2-ev\n"); // no cmdline file at all
    proc.Write("77/status", "Name:\tgone\n");      // vanished: comm no longer there
    proc.Write("self/comm", "tester\n");           // symlink in the real /proc
    proc.Write("sys/kernel/x", "");
    proc.Write("0123/comm", "leading zero\n"); // not how the kernel names a pid
    proc.Write("12a/comm", "not a pid\n");
    proc.Write("cpuinfo", "");

    const auto byPid = AsMap(ListProcessesIn(proc.path()));
    const std::map<std::uint32_t, std::string> expected = {
        {1, "systemd"}, {2, "kthreadd"}, {873, "gnome-session-binary"}, {40000, "kworker/u8:2-ev"}};
    EXPECT_EQ(byPid, expected);
}

TEST(ProcfsProcessList, EmptyOrMissingRootGivesEmptyList) {
    testing_support::TempDir proc;
    // A root with no entries and a root that does not exist both give an empty list, not an error.
    EXPECT_TRUE(ListProcessesIn(proc.path()).empty());
    EXPECT_TRUE(ListProcessesIn(proc.File("no-such-folder")).empty());
}

} // namespace
