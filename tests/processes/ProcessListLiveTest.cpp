/*
 * Checks the live process list against the running system: a spawned child and this test process
 * must both appear, the child under its known name, and entries come in ascending pid order. It
 * also checks the "pid | name" text of one entry, including the largest 32-bit pid.
 */
#include "Child.h"
#include "ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

TEST(ProcessListLive, ListsASpawnedChildAndOurselves) {
    testing_support::Child child;
    const std::vector<vexilo::processes::ProcessInfo> processes = vexilo::processes::ListProcesses();
    auto find = [&](std::uint32_t pid) {
        return std::find_if(processes.begin(), processes.end(),
                            [pid](const vexilo::processes::ProcessInfo& p) { return p.pid == pid; });
    };
    // The child's pid_t is cast to the list's unsigned 32-bit pid so the two compare.
    const auto childEntry = find(static_cast<std::uint32_t>(child.pid()));
    ASSERT_NE(childEntry, processes.end());
    EXPECT_EQ(childEntry->name, testing_support::Child::kName);
    EXPECT_NE(find(static_cast<std::uint32_t>(::getpid())), processes.end());
    // The kernel lists /proc in ascending pid order; the list keeps it.
    EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                               [](const auto& a, const auto& b) { return a.pid < b.pid; }));
}

TEST(ProcessEntry, FormatsPidBarName) {
    EXPECT_EQ(vexilo::processes::FormatProcessEntry({0, "idle"}), "0 | idle");
    // 4294967295 is the largest uint32 value; it prints in full, and a name with a space is kept
    // as it is.
    EXPECT_EQ(vexilo::processes::FormatProcessEntry({4294967295u, "a b"}), "4294967295 | a b");
}

} // namespace
