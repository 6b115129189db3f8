// A program of several processes: the tree counted, each page once with pss,
// what a command leaves behind. The fixture program builds a tree of known
// memory (tests/support/treehog.cpp).
#include "Measure.h"
#include "Platform.h"
#include "RecorderRun.h"
#include "WatchedProcesses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sstream>

namespace {

using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;
using recorder_testing::Start;
using recorder_testing::TempDir;
using recorder_testing::Wait;
using recorder_testing::WaitFor;
using testing::HasSubstr;
using testing::Not;
using vexilo::monitor::MemoryMeasure;
using vexilo::recorder::Command;
using vexilo::recorder::Failure;
using vexilo::recorder::LogMeasure;
using vexilo::recorder::WatchedProcesses;

constexpr std::int64_t kA = 48, kB = 12; // MiB
constexpr int kK = 3;                    // children
constexpr std::int64_t kMiB = 1024;      // in KiB

// The fixture's pids, once its tree is ready.
struct Tree {
    pid_t parent = 0, grandchild = 0;
};

Tree AwaitReady(const std::string& readyFile) {
    Tree tree;
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(readyFile); }));
    std::istringstream(ReadAll(readyFile)) >> tree.parent >> tree.grandchild;
    return tree;
}

std::vector<std::string> FixtureArgs(const std::string& readyFile, bool stay) {
    std::vector<std::string> args = {VEXILO_TREEHOG_PATH, std::to_string(kA), std::to_string(kB),
                                     std::to_string(kK), readyFile};
    if (stay)
        args.emplace_back("stay");
    return args;
}

std::int64_t Total(Command& command, MemoryMeasure memory, std::size_t& processes) {
    std::ostringstream notes;
    WatchedProcesses watched(command.pid(), LogMeasure{memory, true}, &command, notes);
    const auto reading = watched.Take();
    EXPECT_TRUE(reading);
    EXPECT_EQ(notes.str(), "");
    processes = watched.processes();
    return reading ? reading->curr : 0;
}

// This test process becomes the subreaper of what it starts, as the
// recorder does.
TEST(Tree, SharedPagesCountOnceWithPssAndTheCountFollowsTheTree) {
    TempDir dir;
    const std::string ready = dir.File("ready");
    Command command;
    const std::optional<Failure> failed = command.Start(FixtureArgs(ready, true), true);
    ASSERT_FALSE(failed) << failed->message;
    const Tree tree = AwaitReady(ready);
    ASSERT_EQ(tree.parent, static_cast<pid_t>(command.pid()));

    // The parent, its children and the grandchild it left behind; the child
    // that came and went is not counted.
    std::size_t rssProcesses = 0, pssProcesses = 0, anonProcesses = 0;
    const std::int64_t rss = Total(command, MemoryMeasure::Rss, rssProcesses);
    const std::int64_t pss = Total(command, MemoryMeasure::Pss, pssProcesses);
    const std::int64_t anon = Total(command, MemoryMeasure::Anon, anonProcesses);
    EXPECT_EQ(rssProcesses, kK + 2u);
    EXPECT_EQ(pssProcesses, kK + 2u);
    EXPECT_EQ(anonProcesses, kK + 2u);
    // The parent's A MiB are resident in it and in the K + 1 processes forked
    // after it touched them. rss counts them in each; pss once in all.
    const std::int64_t sharers = kK + 2;
    const std::int64_t privatePages = (kA + (kK + 1) * kB) * kMiB;
    EXPECT_GE(pss, privatePages);
    EXPECT_LE(pss, privatePages + 16 * kMiB) << "no more than a program's own pages besides";
    EXPECT_GE(rss - pss, (sharers - 1) * kA * kMiB);
    EXPECT_LE(rss - pss, (sharers - 1) * kA * kMiB + sharers * 8 * kMiB) << "and the libraries shared";
    EXPECT_GE(anon, sharers * kA * kMiB + (kK + 1) * kB * kMiB);
    EXPECT_LT(anon, rss) << "without the program's file pages";

    // The parent ends and its children with it: the grandchild stays.
    std::ostringstream notes;
    WatchedProcesses watched(command.pid(), LogMeasure{MemoryMeasure::Rss, true}, &command, notes);
    ASSERT_EQ(kill(tree.parent, SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return watched.Take() && watched.processes() == 1; }));
    EXPECT_EQ(watched.LivingBesidesCommand(),
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(tree.grandchild)});
    ASSERT_EQ(kill(tree.grandchild, SIGKILL), 0);
    EXPECT_TRUE(WaitFor([&] { return !watched.Take(); }));
    // Reaped by Tree(), which each reading runs: no zombie is left.
    EXPECT_TRUE(WaitFor([&] {
        command.Tree();
        return kill(tree.grandchild, 0) != 0 && errno == ESRCH;
    }));
    EXPECT_EQ(command.Wait(0), 128 + SIGTERM);
    EXPECT_LE(watched.mostProcesses(), kK + 2u);
}

TEST_F(RecorderTest, AShellsWholeTreeIsRecordedUntilItsLastProcessEnds) {
    const std::string ready = dir.File("ready"), log = dir.File("tree.log");
    std::string script = "\"$@\"; true"; // the shell is the command; the fixture its child
    std::vector<std::string> args = {"--children", "--memory", "pss", "-i", "50",   "-o",
                                     log,          "--",       "sh",  "-c", script, "sh"};
    for (const std::string& arg : FixtureArgs(ready, false))
        args.push_back(arg);
    const std::string err = dir.File("stderr.txt");
    const pid_t recorder = Start(args, err);
    const Tree tree = AwaitReady(ready);
    // A sample with the whole tree in it, then the parent ends.
    const std::int64_t whole = (kA + (kK + 1) * kB) * kMiB;
    ASSERT_TRUE(WaitFor([&] {
        const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
        return columns.size() > 0 && columns.curr.back() >= static_cast<double>(whole);
    }));
    ASSERT_EQ(kill(tree.parent, SIGTERM), 0);
    const Result result = Wait(recorder, err);

    EXPECT_EQ(result.status, 0) << result.err; // the shell's
    // The grandchild was recorded and waited for: it ended before the recorder.
    EXPECT_TRUE(std::filesystem::exists(ready + ".done")) << result.err;
    EXPECT_THAT(result.err, Not(HasSubstr("left running")));
    EXPECT_THAT(result.err, HasSubstr("measured: pss of the process and its descendants, summed\n"));
    const std::size_t at = result.err.find("processes: 1 in the last sample, at most ");
    ASSERT_NE(at, std::string::npos) << result.err;
    EXPECT_GE(std::stoi(result.err.substr(at + 41)), kK + 3) << "the shell, the fixture, its children";

    // Its samples follow the note; the window's reader skips the note.
    const std::vector<std::string> lines = Lines(log);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("# vexilo-record --memory pss --children: process ", 0), 0u) << lines[2];
    EXPECT_EQ(Samples(log), lines.size() - 3);
    const Result report = Run({"report", log});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_THAT(report.out,
                HasSubstr(", 0 lines skipped\nmeasured: pss of the process and its descendants, summed\n"))
        << report.out;
    EXPECT_THAT(report.out, HasSubstr("; highest total seen ")) << report.out;
}

TEST_F(RecorderTest, WhatACommandLeavesRunningIsRecordedForABoundedTime) {
    const std::string ready = dir.File("ready"), log = dir.File("left.log");
    std::vector<std::string> args = {"--children", "--linger", "0.5", "-i", "50", "-o", log, "--"};
    for (const std::string& arg : FixtureArgs(ready, true))
        args.push_back(arg);
    const std::string err = dir.File("stderr.txt");
    const pid_t recorder = Start(args, err);
    const Tree tree = AwaitReady(ready);
    ASSERT_EQ(kill(tree.parent, SIGTERM), 0);
    const Result result = Wait(recorder, err);
    EXPECT_EQ(result.status, 128 + SIGTERM) << result.err; // the command's own
    EXPECT_THAT(result.err, HasSubstr("left running by the command: " + std::to_string(tree.grandchild) +
                                      " (still running when the recording ended)\n"));
    EXPECT_EQ(kill(tree.grandchild, 0), 0) << "still running: the recorder ends no process";
    kill(tree.grandchild, SIGKILL);
    waitpid(tree.grandchild, nullptr, 0); // ours now, if this test is a subreaper too
}

TEST_F(RecorderTest, APlainRecordingSaysWhatItCountsAfterALogOfAnotherMeasure) {
    // rss of one process after a tree's pss: a note. After the window's own
    // samples: none, byte for byte what the window writes.
    const std::string log = dir.File("continued.log");
    ASSERT_EQ(Run({"--children", "--memory", "pss", "-d", "0.1", "-i", "50", "-o", log, "-p", "1"}).status,
              0);
    ASSERT_EQ(Run({"-d", "0.1", "-i", "50", "-o", log, "-p", "1"}).status, 0);
    const std::size_t before = Lines(log).size();
    ASSERT_EQ(Run({"-d", "0.1", "-i", "50", "-o", log, "-p", "1"}).status, 0);
    std::vector<std::string> notes;
    for (const std::string& line : Lines(log))
        if (line.starts_with("#"))
            notes.push_back(line.substr(0, line.find(':')));
    const std::vector<std::string> expected = {"# vexilo-record --memory pss --children",
                                               "# vexilo-record --memory rss"};
    EXPECT_EQ(notes, expected);
    EXPECT_GT(Lines(log).size(), before);
    const Result report = Run({"report", log});
    EXPECT_EQ(report.status, 1);
    EXPECT_THAT(report.err, HasSubstr("its samples count different things"));
    EXPECT_THAT(report.err,
                HasSubstr("\n  from 0.0s: pss of the process and its descendants, summed\n  from "));
}

} // namespace
