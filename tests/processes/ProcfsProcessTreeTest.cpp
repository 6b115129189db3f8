// A process and its descendants, from recorded /proc trees and a live one.
#include "ProcfsProcessTree.h"

#include "TempDir.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using vexilo::processes::ParseChildren;
using vexilo::processes::ParseStatParent;
using vexilo::processes::ProcessTreeIn;
using Pids = std::vector<std::uint32_t>;

TEST(ProcessTree, ParsesChildrenAndParentLinks) {
    const std::pair<const char*, Pids> children[] = {
        {"", {}},
        {"1234 1240 ", {1234, 1240}},
        {"7\n", {7}},
        {"12 x 13", {12, 13}},
    };
    for (const auto& [text, pids] : children)
        EXPECT_EQ(ParseChildren(text), pids) << text;
    const std::pair<const char*, std::optional<std::uint32_t>> stats[] = {
        {"1234 (bash) S 1 1234 1234 0 -1", 1},
        {"99 (a) b) (c) R 42 99 99", 42}, // a name with spaces and
                                          // parentheses
        {"2 (kthreadd) S 0 0 0", 0},
        {"5 (x)", std::nullopt},
        {"", std::nullopt},
        {"5 (x) S abc", std::nullopt},
    };
    for (const auto& [text, parent] : stats)
        EXPECT_EQ(ParseStatParent(text), parent) << text;
}

// A recorded /proc: 1 has children 2 and 3 from its main thread and 4 from
// thread 7; 2 has 5; 9 is unrelated. With children files, or with only the
// parent links of each process's stat file.
void WriteTree(const testing_support::TempDir& proc, bool childrenFiles) {
    const struct {
        const char* pid;
        const char* parent;
        std::vector<std::pair<const char*, const char*>> threads; // id, children
    } processes[] = {
        {"1", "0", {{"1", "2 3 "}, {"7", "4 "}}},
        {"2", "1", {{"2", "5 "}}},
        {"3", "1", {{"3", ""}}},
        {"4", "1", {{"4", ""}}},
        {"5", "2", {{"5", ""}}},
        {"9", "0", {{"9", ""}}},
    };
    for (const auto& p : processes) {
        proc.Write(std::string(p.pid) + "/stat", std::string(p.pid) + " (a (b)) S " + p.parent + " 1 1 0");
        for (const auto& [thread, children] : p.threads) {
            const std::string task = std::string(p.pid) + "/task/" + thread;
            proc.Write(childrenFiles ? task + "/children" : task + "/stat", children);
        }
    }
}

TEST(ProcessTree, FollowsChildrenFilesOrParentLinks) {
    for (const bool childrenFiles : {true, false}) {
        SCOPED_TRACE(childrenFiles ? "children files" : "parent links");
        testing_support::TempDir proc;
        WriteTree(proc, childrenFiles);
        const Pids fromOne = ProcessTreeIn(proc.path(), 1);
        EXPECT_EQ(fromOne.front(), 1u);
        EXPECT_EQ(fromOne.size(), 5u) << "each once";
        EXPECT_EQ(std::set<std::uint32_t>(fromOne.begin(), fromOne.end()),
                  (std::set<std::uint32_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(ProcessTreeIn(proc.path(), 2), (Pids{2, 5}));
        EXPECT_EQ(ProcessTreeIn(proc.path(), 9), (Pids{9}));
        EXPECT_EQ(ProcessTreeIn(proc.path(), 42), Pids{}) << "not there";
    }
}

TEST(ProcessTree, ALiveTreeGrowsAndShrinks) {
    // A shell that starts a sleep in the background, waits for it, and then
    // becomes a sleep itself.
    const char* argv[] = {"sh", "-c", "sleep 60 & wait; exec sleep 60", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const auto self = static_cast<std::uint32_t>(pid);
    Pids tree;
    ASSERT_TRUE(testing_support::WaitFor([&] { return (tree = ProcessTreeIn("/proc", self)).size() == 2; }))
        << tree.size();
    EXPECT_EQ(tree[0], self);
    kill(static_cast<pid_t>(tree[1]), SIGKILL);
    // Reaped by the shell, it leaves the tree.
    EXPECT_TRUE(testing_support::WaitFor([&] { return (tree = ProcessTreeIn("/proc", self)).size() == 1; }));
    EXPECT_EQ(tree, Pids{static_cast<std::uint32_t>(pid)});
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(ProcessTreeIn("/proc", static_cast<std::uint32_t>(pid)), Pids{}) << "reaped: not there";
}

} // namespace
