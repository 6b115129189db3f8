// -n NAME --follow, end to end: processes of one name restarted by a
// script, one log, a line for each end and each successor, and a verdict
// for each process.
#include "RecorderRun.h"
#include "Restarts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;
using recorder_testing::Start;
using recorder_testing::Wait;
using recorder_testing::WaitFor;
using testing::HasSubstr;
using vexilo::recorder::Ended;
using vexilo::recorder::Follows;
using vexilo::recorder::ParseRestartLine;
using vexilo::recorder::RestartLine;
using vexilo::recorder::Waits;

class FollowTest : public RecorderTest {
protected:
    // A name no other process has: a link to program, which the system
    // names after the link.
    std::string Named(const std::string& program) {
        std::string name = "vxf" + std::to_string(::getpid()) + std::to_string(links_++);
        EXPECT_EQ(::symlink(program.c_str(), dir.File(name).c_str()), 0);
        return name;
    }
    std::vector<RestartLine> RestartsOf(const std::string& log) {
        std::vector<RestartLine> lines;
        for (const std::string& line : Lines(log))
            if (auto restart = ParseRestartLine(line))
                lines.push_back(*restart);
        return lines;
    }
    std::size_t Count(const std::string& log, const std::string& word) {
        std::size_t count = 0;
        for (const std::string& line : Lines(log))
            count += line.starts_with("# vexilo-record " + word + "\t");
        return count;
    }

private:
    int links_ = 0;
};

// The first process is waited for; after it, two have the name until one is
// left. Each waits for the recorder's line that lets it go on, so nothing
// hangs on timing.
TEST_F(FollowTest, EachEndAndSuccessorIsInTheLogAndSeveralAreWaitedOut) {
    const std::string name = Named("/bin/sh"), log = dir.File("follow.log"), err = dir.File("err.txt");
    const pid_t recorder = Start({"-n", name, "--follow", "-i", "20", "-o", log}, err);
    ASSERT_TRUE(
        WaitFor([&] { return ReadAll(err).find("waiting for a process named") != std::string::npos; }));
    // W WORD: wait until the log holds WORD. The first process ends once
    // followed and sampled, and once two more of its name run, until the
    // recorder says it waits; then one of them ends.
    const std::string script = dir.Write("restarts.sh", R"(. ./w.sh
./)" + name + R"( -c ". ./w.sh; W follows; S; until [ -f go ]; do sleep 0.01; done" &
W follows
./)" + name + R"( -c ". ./w.sh; W waits" &
./)" + name + R"( -c ". ./w.sh; until [ \$(grep -c follows $L) -ge 2 ]; do sleep 0.01; done; S" &
touch go
wait
)");
    // S: wait until a sample follows the last line that is none.
    dir.Write("w.sh", "L=" + log + "\nW() { until [ -f $L ] && grep -q \"$1\" $L; do sleep 0.01; done; }\n" +
                          "S() { until tail -n 1 $L | grep -q '^[0-9]'; do sleep 0.01; done; }\n");
    ASSERT_EQ(std::system(("cd " + dir.path() + " && sh " + script).c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return Count(log, "ended") == 2; }));
    ::kill(recorder, SIGINT);
    const Result result = Wait(recorder, err);
    EXPECT_EQ(result.status, 0) << result.err;

    const std::vector<RestartLine> lines = RestartsOf(log);
    ASSERT_EQ(lines.size(), 5U) << ReadAll(log);
    const auto* first = std::get_if<Follows>(&lines[0]);
    const auto* firstEnded = std::get_if<Ended>(&lines[1]);
    const auto* waits = std::get_if<Waits>(&lines[2]);
    const auto* second = std::get_if<Follows>(&lines[3]);
    ASSERT_TRUE(first && firstEnded && waits && second && std::holds_alternative<Ended>(lines[4]));
    EXPECT_EQ(firstEnded->pid, first->pid);
    EXPECT_FALSE(firstEnded->status) << "Linux tells no one but the parent";
    EXPECT_GE(waits->count, 2U) << "and a shell's forks, which have its name until they run a program";
    EXPECT_NE(second->pid, first->pid);
    EXPECT_EQ(first->name, name);
    EXPECT_THAT(Run({"report", log}).out, HasSubstr("processes followed:"));
}

TEST_F(FollowTest, ALeakRestartedIsALeakInEachProcess) {
    const std::string grow = dir.Write("grow.py", R"(
import time
kept = []
for step in range(200):  # 5 MiB a second for ten seconds, each page written
    kept.append(b"x" * (256 << 10))
    time.sleep(0.05)
)");
    const std::string name = Named("/usr/bin/python3"), log = dir.File("leak.log"), err = dir.File("err.txt");
    const pid_t recorder = Start({"-n", name, "--follow", "-i", "50", "-o", log, "-q"}, err);
    const std::string run = dir.File(name) + " " + grow;
    ASSERT_EQ(std::system((run + " && " + run).c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return Count(log, "ended") == 2; }, 60));
    ::kill(recorder, SIGINT);
    EXPECT_EQ(Wait(recorder, err).status, 0);

    const auto json = nlohmann::json::parse(Run({"report", "--json", log}).out);
    ASSERT_EQ(json["processes"].size(), 2U) << json.dump();
    for (const auto& process : json["processes"])
        EXPECT_EQ(process["verdict"]["growth"], "growing") << process.dump();
    EXPECT_EQ(json["verdict"]["growth"], "growing") << "judged since the restart";

    // Drawn as two lines, never one that drops at the restart, however wide a
    // pixel column is.
    const std::string svg = dir.File("leak.svg");
    ASSERT_EQ(Run({"plot", log, "-o", svg}).status, 0);
    const std::string picture = ReadAll(svg);
    const std::size_t path = picture.find("<path d=\"M", picture.find("<path d=\"M") + 1); // after the axes
    ASSERT_NE(path, std::string::npos);
    const std::string current = picture.substr(path, picture.find('"', path + 9) - path);
    // A stall of the sampling under load may break it more.
    EXPECT_GE(std::count(current.begin(), current.end(), 'M'), 2) << current.substr(0, 200);
}

} // namespace
