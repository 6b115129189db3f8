// Marks from the program under test, end to end: sent by the recorder's own
// mark command and by plain writes, taken into a real recording's log, and
// read back by report --by-mark.
#include "Child.h"
#include "LogFormat.h"
#include "LogWriter.h"
#include "Marks.h"
#include "Measure.h"
#include "RecorderRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;
using recorder_testing::Start;
using recorder_testing::Wait;
using recorder_testing::WaitFor;
using testing::HasSubstr;
using vexilo::recorder::Mark;
using vexilo::recorder::MarkLine;
using vexilo::recorder::ParseMarkLine;

// Helpers over RecorderTest: MarksOf keeps, in log order, each CR LF line that ParseMarkLine
// accepts and skips samples and headers; Holds searches the whole text of the log, rereading it on
// every call so it can be polled by WaitFor.
class MarkRecordingTest : public RecorderTest {
protected:
    // The marks of a log, in order.
    std::vector<Mark> MarksOf(const std::string& log) {
        std::vector<Mark> marks;
        for (const std::string& line : Lines(log))
            if (const std::optional<Mark> mark = ParseMarkLine(line))
                marks.push_back(*mark);
        return marks;
    }
    bool Holds(const std::string& log, const std::string& text) {
        return ReadAll(log).find(text) != std::string::npos;
    }
};

TEST_F(MarkRecordingTest, AMarkGoesIntoTheLogAtOnceBetweenSamples) {
    testing_support::Child child;
    const std::string log = dir.File("marks.log"), channel = dir.File("channel"), err = dir.File("err.txt");
    // The recorder samples the child a minute apart, so after the first sample nothing else is
    // written until a mark arrives.
    const pid_t recorder =
        Start({"-p", std::to_string(child.pid()), "-i", "60000", "--marks", channel, "-o", log}, err);
    // The channel checks below run only once the first sample is in the log.
    ASSERT_TRUE(WaitFor([&] { return recorder_testing::FileSize(log) > 0 && Samples(log) == 1; }));
    struct stat made {};
    ASSERT_EQ(::stat(channel.c_str(), &made), 0);
    EXPECT_TRUE(S_ISFIFO(made.st_mode));
    // Masking with 0777 keeps the permission bits and drops the bits that give the file type.
    EXPECT_EQ(made.st_mode & 0777, 0600U) << "the recorder's user alone sends";

    // The two words reach the recorder as one text joined by a space, as checked below.
    EXPECT_EQ(Run({"mark", "--to", channel, "phase", "one"}).status, 0);
    ASSERT_TRUE(WaitFor([&] { return Holds(log, "phase one"); }));
    EXPECT_EQ(Samples(log), 1U) << "stamped on arrival, not at the next sample a minute on";
    const std::vector<Mark> marks = MarksOf(log);
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(marks[0].text, "phase one");
    // value_or(0) turns a mark with no memory reading into a failed check instead of an exception.
    EXPECT_GT(marks[0].currKib.value_or(0), 0) << "memory read as it came";

    ::kill(recorder, SIGINT);
    // SIGINT is the normal stop: the recorder exits 0 and prints its mark count on stderr.
    const Result result = Wait(recorder, err);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("marks: 1 in the log"));
    EXPECT_FALSE(std::filesystem::exists(channel)) << "removed at the end";
}

// Whatever a program sends, each mark is one safe line that no reader takes
// for another kind of line, and every sample is still read.
TEST_F(MarkRecordingTest, BadMarksBecomeOneSafeLineEach) {
    const std::string log = dir.File("bad.log");
    // No --marks is given here, yet the script reads VEXILO_MARKS, so the recorder hands its
    // channel's path to the command. Marks go both through the mark command and as raw bytes, and
    // the script waits for one sample before exiting so the report has data.
    const std::string script = dir.Write("send.py", R"(
import os, subprocess, sys, time
recorder, path = sys.argv[1], os.environ["VEXILO_MARKS"]
def mark(*words):
    subprocess.run([recorder, "mark", *words], check=True)
def raw(data):  # blocking: a long line goes whole, however many reads it takes
    fd = os.open(path, os.O_WRONLY)
    os.write(fd, data)
    os.close(fd)
mark("tabs\tand\nline ends")
mark("x" * 100000)
raw(b"not \xff\xfe UTF-8\n")
raw(b"# vexilo-record --memory anon: process 1 (x)\n")
raw(b"y" * (1 << 20) + b"\n")
mark("after")
while not any(line[:1].isdigit() for line in open(sys.argv[2])):  # a sample, for report to read
    time.sleep(0.01)
)");
    // argv[1] of the script is the recorder, which it calls as "mark"; argv[2] is the log it
    // polls.
    const Result result = Run({"-i", "50", "-o", log, "--", "python3", script, VEXILO_RECORD_PATH, log});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("vexilo-record mark: the text is 100000 bytes, cut to 256"));
    EXPECT_THAT(result.err, HasSubstr("marks: 6 in the log"));
    const std::vector<Mark> marks = MarksOf(log);
    ASSERT_EQ(marks.size(), 6U);
    // A tab and a line end each become one space.
    EXPECT_EQ(marks[0].text, "tabs and line ends");
    // Cut to 256 bytes: 253 bytes of x plus the three-byte UTF-8 ellipsis.
    EXPECT_EQ(marks[1].text, std::string(253, 'x') + "…");
    // Each invalid byte, \xff and \xfe, becomes one U+FFFD.
    EXPECT_EQ(marks[2].text, "not \uFFFD\uFFFD UTF-8");
    EXPECT_EQ(marks[3].text, "# vexilo-record --memory anon: process 1 (x)");
    // The 1 MiB raw line bypasses the mark command, so the recorder itself cuts it to the same 253
    // + 3 bytes.
    EXPECT_EQ(marks[4].text, std::string(253, 'y') + "…");
    EXPECT_EQ(marks[5].text, "after");
    for (const std::string& line : Lines(log))
        EXPECT_FALSE(vexilo::recorder::ParseMeasureLine(line)) << "a mark read as the measure: " << line;
    const Result report = Run({"report", log});
    EXPECT_THAT(report.out, HasSubstr("measured: rss of the process"));
    // The leading space keeps this from matching a count such as 10.
    EXPECT_THAT(report.out, HasSubstr(" 0 lines skipped"));
}

// Many senders at once and a flood: no mark is torn or mixed with another,
// and every mark sent is in the log, dropped by the recorder and counted, or
// dropped by its sender, which never waits.
TEST_F(MarkRecordingTest, ManySendersAndAFloodLoseNoSampleAndCountWhatIsDropped) {
    const std::string log = dir.File("flood.log"), sent = dir.File("sent");
    const std::string script = dir.Write("flood.py", R"(
import os, sys, time
path, count, out = os.environ["VEXILO_MARKS"], int(sys.argv[1]), sys.argv[2]
def send(text):
    try:
        fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError:
        return False
    try:
        return os.write(fd, text) == len(text)
    except BlockingIOError:  # the recorder is behind: dropped
        return False
    finally:
        os.close(fd)
children = []
for sender in range(4):
    pid = os.fork()
    if pid == 0:
        padding = b"." * (50 + sender * 30)
        ok = sum(send(b"sender %d mark %d %s\n" % (sender, i, padding)) for i in range(count))
        with open("%s.%d" % (out, sender), "w") as f:
            f.write(str(ok))
        os._exit(0)
    children.append(pid)
for pid in children:
    os.waitpid(pid, 0)
while not any(line[:1].isdigit() for line in open(sys.argv[3])):  # a sample, for report to read
    time.sleep(0.01)
)");
    // Four senders of 25000 marks each; each child writes how many of its writes went through
    // whole to sent.0 to sent.3.
    const Result result = Run({"-i", "20", "-o", log, "--", "python3", script, "25000", sent, log});
    ASSERT_EQ(result.status, 0) << result.err;
    // The longest line, sender 3 with 140 dots, is about 161 bytes, under PIPE_BUF, so each FIFO
    // write lands whole or not at all, and this sum counts exactly the marks the recorder could
    // read.
    std::uint64_t arrived = 0;
    for (int sender = 0; sender < 4; ++sender)
        arrived += std::stoull(ReadAll(sent + "." + std::to_string(sender)));
    std::uint64_t logged = 0;
    for (const Mark& mark : MarksOf(log)) {
        // The sender digit sits at index 7, right after "sender ".
        const int sender = mark.text.at(7) - '0';
        EXPECT_THAT(mark.text, testing::MatchesRegex("sender [0-3] mark [0-9]+ \\.+"));
        // The dots after the last space must match this sender's padding, for example 110 for
        // sender 2; a torn or mixed mark would have a different count.
        EXPECT_EQ(mark.text.size() - mark.text.rfind(' ') - 1, 50U + sender * 30) << mark.text;
        ++logged;
    }
    std::uint64_t dropped = 0;
    const std::string said = result.err.substr(result.err.find("marks: "));
    // This overwrites logged with the recorder's own count. Accepting one field leaves dropped at
    // 0 when the summary names no drops.
    ASSERT_EQ(std::sscanf(said.c_str(), "marks: %lu in the log, %lu dropped", &logged, &dropped) >= 1, true);
    EXPECT_EQ(logged, MarksOf(log).size());
    // Every mark that arrived is either in the log or counted as dropped by the recorder.
    EXPECT_EQ(logged + dropped, arrived) << said;
    EXPECT_GT(Samples(log), 0U);
    EXPECT_THAT(Run({"report", log}).out, HasSubstr(" 0 lines skipped"));
}

TEST_F(MarkRecordingTest, AChannelThatCannotBeMadeStopsItBeforeAnythingStarts) {
    const std::string there = dir.Write("there", "a file\n");
    const std::string log = dir.File("never.log"), ran = dir.File("ran");
    struct Case {
        std::string path, says;
    };
    const Case cases[] = {
        {there, "--marks " + there + ": already there; name a path where nothing is"},
        {dir.File("no/such/folder/marks"), ": cannot be made: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // If touch created ran, the command started despite the bad channel.
        const Result result = Run({"--marks", c.path, "-o", log, "--", "touch", ran});
        // Status 2 is the usage error, as with a bad option.
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_FALSE(std::filesystem::exists(log));
        EXPECT_FALSE(std::filesystem::exists(ran)) << "the command ran";
    }
    // The file that was already there is left as it was.
    EXPECT_EQ(ReadAll(there), "a file\n");
}

// Sending never waits and never fails, whoever listens.
TEST_F(MarkRecordingTest, AMarkWithNobodyListeningIsDroppedQuietly) {
    // Three targets where nobody reads: a regular file, a FIFO with no reader, and a path that
    // does not exist.
    const std::string file = dir.Write("file", "kept\n"), stale = dir.File("stale");
    ASSERT_EQ(::mkfifo(stale.c_str(), 0600), 0); // a channel whose recorder was killed
    for (const std::string& to : {file, stale, dir.File("gone")}) {
        SCOPED_TRACE(to);
        const Result result = Run({"mark", "--to", to, "hello"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
    ::unsetenv("VEXILO_MARKS");
    EXPECT_EQ(Run({"mark", "hello"}).status, 0);
    EXPECT_EQ(ReadAll(file), "kept\n") << "a file is no channel";
}

// Ten minutes: 100 MiB until the mark "load" at 120.5 s, which grows it by
// 50 MiB over five minutes, then the mark "serve", flat from there.
TEST_F(MarkRecordingTest, ReportByMarkGivesEachPhaseAndWhichGrewMost) {
    const std::string log = dir.File("phases.log");
    {
        vexilo::samplelog::LogWriter writer(log);
        // Times are in days, so each second adds 1/86400 to the start.
        const double start = 46000.0;
        // Flat at 102400 KiB (100 MiB) up to second 120, then 10240 KiB a minute for 300 seconds.
        // At second 420 that gives 102400 + 300 * 10240 / 60 = 153600 KiB, 150 MiB, flat after
        // that.
        const auto kibAt = [](int second) -> std::int64_t {
            return 102400 + std::clamp(second - 120, 0, 300) * 10240 / 60;
        };
        for (int second = 0; second < 600; ++second) {
            // Appended before the sample of second 121 and stamped 120.5 s, the mark lies between
            // two samples, and the load phase starts there.
            if (second == 121)
                writer.AppendNote(MarkLine({start + 120.5 / 86400, kibAt(120), kibAt(120), "load"}));
            if (second == 421)
                writer.AppendNote(MarkLine({start + 420.5 / 86400, kibAt(420), kibAt(420), "serve"}));
            writer.Append({start + second / 86400.0, kibAt(second), kibAt(second), 5});
        }
    }
    const Result text = Run({"report", "--by-mark", log});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("phases by mark:"));
    // The first phase runs from the first sample to the load mark: 2 minutes 1 second, 120.5 s
    // shown rounded.
    EXPECT_THAT(text.out, testing::ContainsRegex("00:00:00.000 +2m 01s +100 MiB +100 MiB +100 MiB +flat "
                                                 "+\\(before the first mark\\)"));
    EXPECT_THAT(text.out, testing::ContainsRegex(
                              "00:02:00.500 +5m 00s +100 MiB +150 MiB +150 MiB +\\+600 MiB/h +load"));
    EXPECT_THAT(text.out, HasSubstr("grew most: load (+50.0 MiB)"));

    const Result json = Run({"report", "--by-mark", "--json", log});
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed["phases"].size(), 3U);
    // The phase before the first mark carries an empty mark name.
    EXPECT_EQ(parsed["phases"][0]["mark"], "");
    EXPECT_EQ(parsed["phases"][1]["mark"], "load");
    EXPECT_EQ(parsed["phases"][1]["start_kib"], 102400);
    EXPECT_EQ(parsed["phases"][1]["end_kib"], 153600);
    EXPECT_EQ(parsed["phases"][1]["verdict"]["growth"], "growing");
    EXPECT_EQ(parsed["phases"][2]["verdict"]["growth"], "not_growing");
    EXPECT_EQ(parsed["grew_most"], "load");

    // --by-mark together with --baseline is refused as a usage error.
    const Result both = Run({"report", "--by-mark", "--baseline", log, log});
    EXPECT_EQ(both.status, 2);
}

} // namespace
