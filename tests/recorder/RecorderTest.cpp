// The recorder as a user runs it: the program itself, its exit status, its
// log and what it says on stderr.
#include "CpuLoad.h"
#include "LogLine.h"
#include "RecorderRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using recorder_testing::FileSize;
using recorder_testing::ReadAll;
using recorder_testing::RecorderTest;
using recorder_testing::Result;
using recorder_testing::Start;
using recorder_testing::StartIn;
using recorder_testing::TempDir;
using recorder_testing::Wait;
using recorder_testing::WaitFor;
using testing::HasSubstr;
using testing::Not;

// A bad command line: what is wrong, the option meant where a word looks
// misspelt, and where the help is, in a few lines rather than the whole help.
TEST_F(RecorderTest, BadUsesSayWhatIsWrongAndWhereTheHelpIs) {
    struct Case {
        std::vector<std::string> args;
        std::string meant; // "did you mean" this; empty: no guess
        std::string help = "vexilo-record --help";
    };
    const std::string label100(100, 'a');
    const Case cases[] = {
        {{}, ""},                          // no target
        {{"-p", "1", "--", "true"}, ""},   // a pid and a command
        {{"-p", "1", "-n", "init"}, ""},   // a pid and a name
        {{"-p", "x"}, ""},                 // not a number
        {{"-p", "0"}, ""},                 // no process has it
        {{"-i", "5", "-p", "1"}, ""},      // interval below 10
        {{"-i", "100001", "-p", "1"}, ""}, // above 100000
        {{"-d", "-1", "-p", "1"}, ""},     // a duration below zero
        {{"--no-such-option", "-p", "1"}, ""},
        {{"--bogus"}, ""},                      // a misspelt option is no command
        {{"-i", "100", "--bogus", "true"}, ""}, // nor before one
        {{"--duraton", "3", "-p", "1"}, "--duration"},
        {{"--chidlren", "-p", "1"}, "--children"},
        {{"--intervall=100", "-p", "1"}, "--interval"},
        {{"report", "--skp", "1m", "a.log"}, "--skip", "vexilo-record report --help"},
        {{"plot", "a.log", "-o", "a.svg", "--widht", "300"}, "--width", "vexilo-record plot --help"},
        {{"-d", "5x", "-p", "1"}, ""},        // no such unit
        {{"--memory", "vss", "-p", "1"}, ""}, // no such measure
        {{"--linger", "x", "-p", "1"}, ""},
        {{"--metrics", "9464", "--label", label100, "-p", "1"}, ""}, // a label goes into every scrape
        {{"--metrics", "9464", "--label", "a b", "-p", "1"}, ""},
        {{"--metrics", "9464", "--label", "", "-p", "1"}, ""},
        {{"plot", "a.log", "-o", "out.png"}, "", "vexilo-record plot --help"}, // SVG only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("vexilo-record: ")) << result.err;
        EXPECT_EQ(result.err.find("did you mean " + c.meant + "?") != std::string::npos, !c.meant.empty())
            << result.err;
        EXPECT_THAT(result.err, HasSubstr("'" + c.help + "' lists the options\n"));
        EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
    }
    EXPECT_THAT(Run({"plot", "a.log", "-o", "out.png"}).err, HasSubstr("rsvg-convert"));
    EXPECT_THAT(Run({"--metrics", "9464", "--label", label100, "-p", "1"}).err, HasSubstr("1 to 64"));
}

// The help reads as one usage block with each option's ties on lines of their
// own, and the man page made from it shows every character and form.
TEST_F(RecorderTest, TheHelpAndTheManPageReadWell) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(
        help.out,
        HasSubstr("\nUsage: vexilo-record [OPTIONS] -p PID\n  or:  vexilo-record [OPTIONS] -n NAME\n"))
        << help.out;
    EXPECT_EQ(help.out.find("Usage:"), help.out.rfind("Usage:")) << "one usage block";
    EXPECT_THAT(help.out, HasSubstr("\n                              Excludes: --name\n"));
    EXPECT_THAT(help.out, HasSubstr("\n                              Needs: --metrics\n"));
    const std::string man = ReadAll(VEXILO_RECORD_MAN);
    ASSERT_FALSE(man.empty());
    EXPECT_TRUE(std::ranges::all_of(man, [](char c) { return static_cast<unsigned char>(c) < 128; }))
        << "groff reads bytes";
    EXPECT_THAT(man, Not(HasSubstr("??")));
    EXPECT_THAT(man, HasSubstr("R\\(S2"));
    EXPECT_THAT(
        man, HasSubstr(".SH SYNOPSIS\n.B vexilo-record\n[\\fI\\,OPTIONS\\/\\fR] \\fI\\,-p PID\\/\\fR\n.br\n"))
        << man.substr(man.find(".SH SYNOPSIS"), 300);
}

// A slip of -o: the file is left byte for byte, the recorder says so in one
// line and starts nothing.
TEST_F(RecorderTest, ALogThatCannotBeWrittenStopsItBeforeAnythingStarts) {
    const std::string notALog = "root:x:0:0:root:/root:/bin/bash\n";
    const std::string path = dir.Write("notalog.txt", notALog), ran = dir.File("ran");
    const std::string self = std::to_string(getpid());
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"-o", path, "-p", self},
         path + " is not a Vexilo log: its first line is not the log's header; it is "
                "left as it was"},
        {{"-o", path, "--", "touch", ran}, path + " is not a Vexilo log"},
        {{"-o", dir.File("nodir/sub/a.log"), "-p", self},
         "Cannot create file " + dir.File("nodir/sub/a.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.starts_with("vexilo-record: " + c.says)) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(ReadAll(path), notALog);
    EXPECT_FALSE(std::filesystem::exists(ran)) << "the command ran";
    // An empty file is a log not begun yet.
    const std::string empty = dir.Write("empty.log", "");
    EXPECT_EQ(Run({"-d", "0.2", "-q", "-o", empty, "-p", self}).status, 0);
    EXPECT_EQ(Lines(empty).at(0), "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU");
    EXPECT_GE(Samples(empty), 1u);
}

TEST_F(RecorderTest, ACommandsStatusIsTheRecordersWithItsSamplesLogged) {
    // Each command ends once the log holds a sample, or at once.
    const std::string log = dir.File("command.log");
    const std::string sampled = "while [ $(wc -l < " + log + ") -lt 3 ]; do sleep 0.01; done; ";
    struct Case {
        std::string script;
        int status;
        bool sampled;
    };
    const Case cases[] = {
        {sampled + "exit 0", 0, true},
        {sampled + "kill -9 $$", 137, true}, // 128 + SIGKILL, as shells give it
        // May end before its first sample: no program can sample what is gone.
        {"exit 3", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(log);
        const Result result = Run({"-i", "20", "-o", log, "--", "sh", "-c", c.script});
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::size_t samples = Samples(log);
        const bool endedFirst =
            result.err.find("the command ended before its first sample") != std::string::npos;
        EXPECT_EQ(endedFirst, samples == 0) << result.err;
        EXPECT_GE(samples, c.sampled ? 1u : 0u);
        EXPECT_THAT(result.err, HasSubstr("samples: " + std::to_string(samples)));
        EXPECT_THAT(result.err, HasSubstr("command's peak: "));
    }
}

// Its program's, not that of a process still being loaded, whose few KiB
// would draw a line rising from zero and count as the least memory.
TEST_F(RecorderTest, ACommandsFirstSampleIsItsProgramsOwn) {
    const std::string log = dir.File("first.log");
    const Result result = Run({"-i", "100000", "-d", "1", "-q", "-o", log, "--", "sleep", "5"});
    EXPECT_EQ(result.status, 143) << "asked to stop when -d ran out: " << result.err;
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
    ASSERT_EQ(columns.size(), 2u) << "the first sample, and one as -d ran out";
    EXPECT_GE(columns.curr[0], 1024) << "KiB: sleep with its C library mapped";
}

// The machine's load since the recording began, not since the machine
// started: with every core kept busy, the first sample reads busy, well
// above the average since boot.
TEST_F(RecorderTest, TheFirstCpuLoadIsTheRecordingsOwn) {
    vexilo::monitor::CpuTimes times;
    ASSERT_TRUE(vexilo::monitor::ReadCpuTimes(times));
    vexilo::monitor::CpuLoadMeter meter;
    const int sinceBoot = meter.Update(times);
    if (sinceBoot > 85)
        GTEST_SKIP() << "the machine has been busy since it started (" << sinceBoot
                     << "%): a busy first sample tells nothing apart";
    const std::string log = dir.File("cpu.log"), ready = dir.File("spinning");
    // A loop on each processor /proc/stat counts (nproc may count fewer in a
    // container), all running before the recorder starts, in a group of their own.
    const std::string spin =
        "for i in $(seq $(grep -c '^cpu[0-9]' /proc/stat)); do while :; do :; done & done; "
        "echo > " +
        ready + "; wait";
    const pid_t spinner = fork();
    if (spinner == 0) {
        setpgid(0, 0);
        execlp("sh", "sh", "-c", spin.c_str(), nullptr);
        _exit(127);
    }
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(ready); }));
    const Result result = Run({"-i", "100000", "-d", "0.5", "-q", "-o", log, "-p", std::to_string(spinner)});
    kill(-spinner, SIGKILL);
    waitpid(spinner, nullptr, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
    ASSERT_FALSE(columns.load.empty());
    EXPECT_GE(columns.load[0], std::max(75, (sinceBoot + 100) / 2)) << "since boot: " << sinceBoot << "%";
}

// Whole-second samples stay half-way through their second, so the log's
// whole seconds neither repeat one nor skip the next.
TEST_F(RecorderTest, SamplesOfWholeSecondsFallInSecondsOfTheirOwn) {
    const std::string log = dir.File("seconds.log");
    ASSERT_EQ(Run({"-i", "1000", "-d", "4.3", "-q", "-o", log, "-p", std::to_string(getpid())}).status, 0);
    std::vector<vexilo::basics::DateTime> times;
    for (const std::string& line : Lines(log))
        if (const auto sample = vexilo::samplelog::ParseDataLine(line))
            times.push_back(sample->time);
    // At 0.1 s, then half-way through each wall-clock second, and one more
    // as -d runs out, in whatever second that falls.
    ASSERT_GE(times.size(), 5u);
    EXPECT_GE((times[1] - times[0]) * vexilo::basics::kSecondsPerDay, 1 - 1e-3) << "the first shares none";
    for (std::size_t i = 2; i + 1 < times.size(); ++i)
        EXPECT_NEAR((times[i] - times[i - 1]) * vexilo::basics::kSecondsPerDay, 1, 1e-3) << "sample " << i;
}

TEST_F(RecorderTest, ACommandsPeakIsSeenBetweenSamples) {
    // 64 MiB taken and given back long before the second sample is due.
    const std::string log = dir.File("peak.log");
    const std::string script = "import time\nwhile len(open('" + log +
                               "').read().splitlines()) < 3: time.sleep(0.01)\nb = b'x' * (64 << 20); del b";
    const Result result = Run({"-i", "100000", "-o", log, "--", "python3", "-c", script});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::size_t at = result.err.find("command's peak: ");
    ASSERT_NE(at, std::string::npos) << result.err;
    const double peak = std::stod(result.err.substr(at + 16));
    EXPECT_NE(result.err.find(" MiB, the most any one of its processes held", at), std::string::npos)
        << result.err;
    EXPECT_GE(peak, 64) << result.err;
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
    ASSERT_EQ(columns.size(), 1u) << "the first sample, as it started";
    EXPECT_LT(columns.curr[0], 64 * 1024) << "the log's only sample came before the peak";
}

TEST_F(RecorderTest, AStoppedCommandIsStillSampledUntilItEnds) {
    const std::string log = dir.File("stopped.log"), pidFile = dir.File("pid"), err = dir.File("stopped.txt");
    // Stops itself; the test lets it go on.
    const pid_t recorder = Start(
        {"-i", "10", "-o", log, "--", "sh", "-c", "echo $$ > " + pidFile + "; kill -STOP $$; exit 4"}, err);
    ASSERT_TRUE(WaitFor([&] { return FileSize(pidFile) > 0; }));
    const pid_t command = std::stoi(ReadAll(pidFile));
    const bool sampledOn = WaitFor([&] { return Samples(log) >= 30; });
    kill(command, SIGCONT);
    const Result result = Wait(recorder, err);
    EXPECT_TRUE(sampledOn) << "the log stopped at " << Samples(log) << " samples";
    EXPECT_EQ(result.status, 4) << result.err;
}

TEST_F(RecorderTest, TheDefaultLogIsMadeBeforeTheCommandStartsAndNamedAfterIt) {
    // A folder no file can be made in, root or not: the command must not run.
    const std::string ran = dir.File("ran");
    const Result refused = Run({"--", "touch", ran}, StartIn{"/proc"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("Cannot create file vexilo-record-"));
    EXPECT_FALSE(std::filesystem::exists(ran)) << "the command ran unrecorded";

    const std::string folder = dir.File("default");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Run({"-i", "10", "--", "sh", "-c", "echo $$ > pid"}, StartIn{folder}).status, 0);
    EXPECT_EQ(Run({"--", "/no/such/command"}, StartIn{folder}).status, 127);
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".log")
            logs.push_back(entry.path().filename().string());
    const std::string pid = ReadAll(folder + "/pid").substr(0, ReadAll(folder + "/pid").find('\n'));
    ASSERT_EQ(logs.size(), 1u) << "one log, none left by the command that did not start";
    EXPECT_TRUE(logs[0].starts_with("vexilo-" + pid + "-")) << logs[0];
    EXPECT_EQ(Lines(folder + "/" + logs[0]).at(0), "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU");
}

TEST_F(RecorderTest, AStopRequestToTheWholeGroupReachesTheCommandOnce) {
    // The command counts the interrupts it gets, and ends with that count
    // once the test says so.
    const std::string ready = dir.File("ready"), go = dir.File("go"), got = dir.File("got");
    const std::string script = "import os, signal, sys, time\n"
                               "n = 0\n"
                               "def count(*_):\n"
                               "    global n\n"
                               "    n += 1\n"
                               "    open(sys.argv[3], 'w').write(str(n))\n"
                               "signal.signal(signal.SIGINT, count)\n"
                               "open(sys.argv[1], 'w').close()\n"
                               "while not os.path.exists(sys.argv[2]):\n"
                               "    time.sleep(0.005)\n"
                               "sys.exit(n)\n";
    const std::string err = dir.File("group.txt");
    const pid_t recorder =
        Start({"-i", "10", "-o", dir.File("group.log"), "--", "python3", "-c", script, ready, go, got}, err,
              StartIn{"", true});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(ready); }));
    kill(-recorder, SIGINT); // as a terminal's Ctrl-C, timeout or a CI runner sends it
    EXPECT_TRUE(WaitFor([&] { return FileSize(got) > 0; }));
    std::ofstream{go}.put('\n');
    const Result result = Wait(recorder, err);
    EXPECT_EQ(result.status, 1) << "interrupts the command got\n" << result.err;
}

// A command that will not stop when asked is killed: when --kill-after (10s
// by default) has passed since -d ran out, at once on a further stop
// request, and after a Ctrl-C passed on only when --kill-after is given.
// With --children its whole tree goes, a process that left its group too.
TEST_F(RecorderTest, ACommandThatWillNotStopIsKilled) {
    struct Case {
        const char* label;
        std::vector<std::string> options;
        std::vector<int> signals; // sent to the recorder once the command runs, each once it took the last
        const char* says;
    };
    const Case cases[] = {
        {"-d, by default", {"-d", "0.2"}, {}, "it had not ended 10.0s after it was asked to stop"},
        {"-d, --kill-after", {"-d", "0.2", "--kill-after", "0.3"}, {}, "it had not ended 0.3s after"},
        {"-d, then Ctrl-C", {"-d", "0.2", "--kill-after", "1h"}, {SIGINT}, "a further stop request"},
        {"Ctrl-C, --kill-after", {"--kill-after", "0.3"}, {SIGINT}, "it had not ended 0.3s after"},
        {"Ctrl-C twice", {}, {SIGINT, SIGINT}, "a further stop request"},
        {"--children", {"--children", "-d", "0.2", "--kill-after", "0.3"}, {}, "it had not ended 0.3s after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string took = dir.File("took"), loose = dir.File("loose"), err = dir.File("kill.txt");
        std::filesystem::remove(took);
        std::filesystem::remove(loose);
        // It notes each stop request and ignores it; a process of its tree in
        // a session of its own, which only a kill of the tree reaches, says its pid.
        std::string script = "trap 'echo >> " + took + "' TERM INT; setsid sh -c 'echo $$ > ";
        script += loose + "; exec sleep 60' & while :; do sleep 0.05; done";
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-i", "50", "-o", dir.File("kill.log"), "--", "sh", "-c", script});
        const pid_t recorder = Start(args, err);
        ASSERT_TRUE(WaitFor([&] { return FileSize(loose) > 0; }));
        const pid_t setsid = std::stoi(ReadAll(loose));
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            // Once the command took the one before: the -d's, or the last sent.
            const std::size_t before = i + (!c.options.empty() && c.options[0] == "-d" ? 1 : 0);
            ASSERT_TRUE(WaitFor([&] { return FileSize(took) >= before; }));
            kill(recorder, c.signals[i]);
        }
        const Result result = Wait(recorder, err);
        EXPECT_EQ(result.status, 137) << result.err;
        EXPECT_THAT(result.err, HasSubstr("command killed: " + std::string(c.says)));
        // The process of a session of its own is killed with --children alone.
        if (!c.options.empty() && c.options[0] == "--children")
            EXPECT_TRUE(WaitFor([&] { return kill(setsid, 0) != 0; }));
        else
            EXPECT_EQ(kill(setsid, 0), 0);
        kill(setsid, SIGKILL);
    }
}

// A process named with -p is never killed, whatever it ignores.
TEST_F(RecorderTest, AProcessNamedIsNeverKilled) {
    const pid_t stubborn = fork();
    if (stubborn == 0) {
        signal(SIGTERM, SIG_IGN);
        execlp("sleep", "sleep", "30", nullptr);
        _exit(127);
    }
    const Result result = Run(
        {"-p", std::to_string(stubborn), "-d", "0.3", "--kill-after", "0.1", "-q", "-o", dir.File("p.log")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(kill(stubborn, 0), 0) << "still running";
    kill(stubborn, SIGKILL);
    waitpid(stubborn, nullptr, 0);
}

TEST_F(RecorderTest, StopRequestsEndOnAWholeLineWithTheSummary) {
    // Sent to the recorder alone: it passes a stop on to the command.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool command : {false, true}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (command ? ", command" : ", pid"));
            const std::string log = dir.File("stopped.log"), err = dir.File("stopped.txt");
            std::filesystem::remove(log);
            const std::vector<std::string> target =
                command ? std::vector<std::string>{"--", "sleep", "30"}
                        : std::vector<std::string>{"-p", std::to_string(getpid())};
            std::vector<std::string> args = {"-i", "10", "-o", log};
            args.insert(args.end(), target.begin(), target.end());
            const pid_t recorder = Start(args, err);
            EXPECT_TRUE(WaitFor([&] { return FileSize(log) >= 500; }));
            kill(recorder, signal);
            const Result result = Wait(recorder, err);
            // With a command, the command's status: ended by the same signal.
            EXPECT_EQ(result.status, command ? 128 + signal : 0) << result.err;
            EXPECT_GE(Lines(log).size(), 5u) << "whole lines only, each in CR LF";
            EXPECT_EQ(Samples(log) + 2, Lines(log).size());
            EXPECT_THAT(result.err, HasSubstr("memory trend: "));
        }
    }
}

TEST_F(RecorderTest, DurationEndsTheRunAndAnExistingLogIsContinuedByteExact) {
    const std::string old =
        "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\n---\n13.12.2026 09:30:01\t\t5216\t\t5480\t\t7";
    const std::string log = dir.Write("old.log", old);
    const auto started = std::chrono::steady_clock::now();
    const Result result = Run({"-i", "50", "-d", "1", "-q", "-o", log, "-p", std::to_string(getpid())});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "") << "quiet";
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 5);
    const std::string now = ReadAll(log);
    ASSERT_EQ(now.substr(0, old.size() + 2), old + "\r\n") << "old bytes kept, its last line closed";
    const std::size_t samples = Samples(log);
    EXPECT_GE(samples, 1u + 15) << "the old sample and some 20 new ones";
    EXPECT_LE(samples, 1u + 22);
}

TEST_F(RecorderTest, EverySampleLoggedIsReadBackByTheWindowsReader) {
    const std::string log = dir.File("read-back.log");
    const Result result = Run({"-i", "10", "-d", "0.5", "-o", log, "-p", std::to_string(getpid())});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = Lines(log);
    ASSERT_GE(lines.size(), 2u + 10);
    EXPECT_EQ(lines[0], "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU");
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
    EXPECT_EQ(columns.size(), lines.size() - 2) << "every data line gives a sample";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_GT(columns.curr[i], 1000) << "this test's own memory, in KiB";
        EXPECT_GE(columns.peak[i], columns.curr[i]);
    }
    const std::string summary = "samples: " + std::to_string(columns.size()) + " over ";
    EXPECT_THAT(result.err, HasSubstr(summary));
}

TEST_F(RecorderTest, AFullDiskEndsTheRunKeepingEveryLineWritten) {
    const std::string mountPoint = dir.File("small");
    std::filesystem::create_directory(mountPoint);
    if (std::system(("mount -t tmpfs -o size=4k tmpfs " + mountPoint + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights)";
    const std::string log = mountPoint + "/full.log";
    const Result result = Run({"-i", "10", "-o", log, "-p", std::to_string(getpid())});
    const std::vector<std::string> lines = Lines(log);
    std::system(("umount " + mountPoint).c_str());
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("vexilo-record: Cannot create file " + log));
    EXPECT_GT(lines.size(), 50u) << "the lines that fitted are whole";
}

} // namespace

namespace {

// A log of a run an hour long, one sample a minute: memory as value(minute).
// Or of `samples` samples, `step` seconds apart.
std::string WriteLog(const TempDir& dir, const std::string& name, double (*value)(int), int samples = 61,
                     int step = 60) {
    std::string path = dir.File(name);
    std::filesystem::remove(path);
    vexilo::samplelog::LogWriter log(path);
    for (int i = 0; i < samples; ++i) {
        const auto kib = static_cast<std::int64_t>(value(i * step / 60));
        log.Append({46000.25 + i * step / 86400.0, kib, kib + 100, i % 50});
    }
    return path;
}

double Steep(int minute) { // 10 MiB an hour
    return 50000 + 10240.0 * minute / 60;
}
double Flat(int) {
    return 50000;
}
double Noisy(int minute) { // no trend: a sawtooth of ±5 MiB
    return 50000 + (minute % 2 == 0 ? 5120 : -5120);
}
double WarmUpThenFlat(int minute) { // 50 MiB in the first ten minutes, then flat
    return minute < 10 ? 50000 + 5120.0 * minute : 50000 + 51200;
}

TEST_F(RecorderTest, ReportGatesOnGrowthOverAStretch) {
    struct Case {
        const char* label;
        double (*value)(int);
        std::vector<std::string> options;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"steep", Steep, {"--max-growth", "5MiB/h"}, 3, "memory trend: growing +10.0 MiB/h"},
        {"steep, a higher limit", Steep, {"--max-growth", "20MiB/h"}, 0, "within the limit of +20.0 MiB/h"},
        {"flat", Flat, {"--max-growth", "5MiB/h"}, 0, "memory trend: not growing: flat"},
        // The bottom of a sawtooth stays where it is, however sharp its teeth.
        {"noisy", Noisy, {"--max-growth", "1KiB/h"}, 0, "memory trend: not growing: flat"},
        // The warm-up's jump, then flat for five times as long: flat from the first window of
        // three samples that lies wholly after the rise.
        {"warm-up counted",
         WarmUpThenFlat,
         {"--max-growth", "5MiB/h"},
         0,
         "memory trend: not growing: levelled off at 12m 00s after a rise of 50.0 MiB"},
        {"warm-up skipped",
         WarmUpThenFlat,
         {"--skip", "10m", "--max-growth", "5MiB/h"},
         0,
         "memory trend: not growing: flat"},
        {"only the warm-up", WarmUpThenFlat, {"--until", "9m"}, 0, "memory trend: can't tell yet: too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string log = WriteLog(dir, "report.log", c.value);
        std::vector<std::string> args = {"report"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(log);
        const Result result = Run(args);
        EXPECT_EQ(result.status, c.status);
        const std::string& text = result.out;
        EXPECT_THAT(text, HasSubstr(c.says));
        EXPECT_THAT(text, HasSubstr("61 samples read, 0 lines skipped"));
    }
}

TEST_F(RecorderTest, ReportHoldsTooLittleDataAgainstNoLimit) {
    struct Case {
        const char* label;
        int samples, step;
        const char* says;
    };
    const Case cases[] = {
        // Two samples a second apart: +96 KiB, a perfect line of 337 MiB/h.
        {"two samples", 2, 1, "memory trend: can't tell yet: too short (about 23.0s more)"},
        {"ten samples in nine seconds", 10, 1, "memory trend: can't tell yet: too short (about 24.0s more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string log = WriteLog(dir, "short.log", Steep, c.samples, c.step);
        const Result gated = Run({"report", "--max-growth", "5MiB/h", log});
        EXPECT_EQ(gated.status, 4) << "neither within the limit nor above it";
        EXPECT_THAT(gated.out, HasSubstr(c.says));
        EXPECT_THAT(gated.out, HasSubstr("can't tell yet whether within the limit of +5.0 MiB/h"));
        EXPECT_EQ(Run({"report", log}).status, 0) << "no limit, nothing to judge";
    }
    // Several logs: the first of 1, 3 and 4 that any log gives.
    const std::string little = WriteLog(dir, "little.log", Steep, 2, 1),
                      steep = WriteLog(dir, "steep.log", Steep);
    EXPECT_EQ(Run({"report", "--max-growth", "5MiB/h", little, steep}).status, 3);
    EXPECT_EQ(Run({"report", "--max-growth", "5MiB/h", steep, little, dir.File("missing.log")}).status, 1);
    EXPECT_EQ(Run({"report", "--max-growth", "50MiB/h", steep, little}).status, 4);
}

// A log that gives no samples: why, in words that say what to do.
TEST_F(RecorderTest, ReportAndPlotSayWhyALogGivesNoSamples) {
    const std::string notALog = dir.Write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    std::filesystem::create_directory(dir.File("folder.log"));
    struct Case {
        std::string log, says;
    };
    const Case cases[] = {
        {dir.File("missing.log"), "Cannot open file " + dir.File("missing.log") + ": no such file"},
        {dir.File("folder.log"), "Cannot open file " + dir.File("folder.log") + ": a folder, not a file"},
        {notALog, notALog + " is not a Vexilo log: its first line is not the log's header"},
        {VEXILO_TEST_DATA "/log-ru_RU.log",
         VEXILO_TEST_DATA "/log-ru_RU.log: no samples: 100 lines hold times that do not read in this locale "
                          "(C), such as \"09.12.2025 06:00:00\", which reads in ru_RU.UTF-8: run the command "
                          "with LC_ALL=ru_RU.UTF-8"},
    };
    ::setenv("LC_ALL", "C", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"report", c.log},
              std::vector<std::string>{"plot", c.log, "-o", dir.File("a.svg")}}) {
            const Result result = Run(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "vexilo-record: " + c.says + "\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.svg")));
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(Run({"report", VEXILO_TEST_DATA "/log-ru_RU.log"}).status, 0) << "in the locale it names";
}

TEST_F(RecorderTest, ReportCountsWhatItSkipsAndSpeaksJson) {
    // A name that is not UTF-8 (Latin-1 "é"), and a rate too large for six digits.
    const std::string steep =
        WriteLog(dir, "steep-\xe9.log", [](int minute) { return 50000 + 1234567.0 * minute; });
    // Lines written under another locale are skipped, and counted.
    {
        std::ofstream(steep, std::ios::app) << "12/09/2025 07:01:00 AM\t\t5\t\t5\t\t1\r\n"
                                               "12/09/2025 07:02:00 AM\t\t5\t\t5\t\t1\r\n";
    }
    // A log written under another locale alone: no samples, and said so.
    const std::string other = dir.Write(
        "en.log",
        "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n12/09/2025 06:00:00 AM\t\t5\t\t5\t\t1\r\n");
    const Result result = Run({"report", "--json", steep, other, dir.File("missing.log")});
    EXPECT_EQ(result.status, 1) << "a log that cannot be read, or has no samples";
    const std::string &out = result.out, &errors = result.err;
    ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    const auto json = nlohmann::json::parse(out); // throws on invalid UTF-8
    EXPECT_EQ(json["log"], dir.File("steep-\xef\xbf\xbd.log")) << "U+FFFD for the byte that is not UTF-8";
    EXPECT_EQ(json["samples_read"], 61);
    EXPECT_EQ(json["lines_skipped"], 2);
    EXPECT_EQ(json["samples"], 61);
    EXPECT_EQ(json["trend"]["state"], "fits");
    EXPECT_NEAR(json["trend"]["kib_per_hour"].get<double>(), 1234567.0 * 60, 0.01) << "every digit";
    EXPECT_THAT(errors, HasSubstr("en.log: no samples"));
    EXPECT_THAT(errors, HasSubstr("Cannot open file " + dir.File("missing.log")));

    // One line skipped, in words.
    { std::ofstream(other, std::ios::app) << "13.12.2026 09:30:01\t\t5216\t\t5480\t\t7\r\n"; }
    EXPECT_THAT(Run({"report", other}).out, HasSubstr("1 sample read, 1 line skipped"));

    const Result bad = Run({"report", "--skip", "soon", steep});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, HasSubstr("--skip: not a number of zero or more: soon"));
}

double Grows(int minute) { // 6000 KiB an hour, up to 52000 KiB
    return 46000 + 6000.0 * minute / 60;
}

// Runs compared with a baseline that holds 50000 KiB for an hour.
TEST_F(RecorderTest, ReportComparesRunsWithABaselineAndGatesOnRegression) {
    const std::string baseline = WriteLog(dir, "baseline.log", Flat);
    struct Case {
        const char* label;
        double (*value)(int);
        int status; // with --max-regress 10%
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"8% higher", [](int) { return 54000.0; }, 0, {"+3.9 MiB (+8.0%)", "within 10% of the baseline"}},
        {"20% higher", [](int) { return 60000.0; }, 3, {"regressed: the peak is 20.0% above"}},
        // Its peak only 4% higher, but it grows 6000 KiB an hour where 10% of the peak is 5000.
        {"grows", Grows, 3, {"(+4.0%)", "regressed: memory grows +5.9 MiB/h faster", "(+4.9 MiB/h)"}},
        // Its peak as high and its teeth sharp, but its bottom flat: nothing grows to hold against it.
        {"a sawtooth",
         [](int minute) { return 50000.0 + (minute % 2 == 0 ? 2000 : -2000); },
         0,
         {"growth          flat                   flat\n", "within 10% of the baseline"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string run = WriteLog(dir, "run.log", c.value);
        const Result result = Run({"report", "--baseline", baseline, "--max-regress", "10%", run});
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        for (const char* text : c.says)
            EXPECT_THAT(result.out, HasSubstr(text)) << text << " in:\n" << result.out;
        EXPECT_THAT(result.out, HasSubstr("kernel's peak")) << "both logs are the window's";
    }
    // The same in JSON, the limit as a plain number.
    const std::string grows = WriteLog(dir, "grows.log", Grows);
    const Result json = Run({"report", "--json", "--baseline", baseline, "--max-regress", "10", grows});
    EXPECT_EQ(json.status, 3);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["baseline"]["memory_kib"]["max"], 50000);
    EXPECT_EQ(parsed["run"]["memory_kib"]["max"], 52000);
    EXPECT_NEAR(parsed["change"]["max_kib"]["percent"].get<double>(), 4.0, 1e-9);
    EXPECT_NEAR(parsed["change"]["kib_per_hour"].get<double>(), 6000, 1e-6);
    EXPECT_EQ(parsed["regressed"]["peak"], false);
    EXPECT_EQ(parsed["regressed"]["trend"], true);
}

TEST_F(RecorderTest, ReportHoldsPeaksAgainstALimitAndComparesOnlyLikeWithLike) {
    const std::string low = WriteLog(dir, "low.log", Flat);                          // 48.8 MiB
    const std::string high = WriteLog(dir, "high.log", [](int) { return 60000.0; }); // 58.6 MiB
    EXPECT_EQ(Run({"report", "--max-peak", "50MiB", low}).status, 0);
    const Result above = Run({"report", "--max-peak", "50MiB", low, high});
    EXPECT_EQ(above.status, 3);
    EXPECT_THAT(above.out, HasSubstr("above the peak limit of 50.0 MiB"));

    // A recorder's log of proportional shares is not compared with the window's rss.
    const std::string pss =
        dir.Write("pss.log", "time\r\n---\r\n# vexilo-record --memory pss: process 7 (x)\r\n" +
                                 ReadAll(low).substr(ReadAll(low).find("---\r\n") + 5));
    const Result differ = Run({"report", "--baseline", low, pss, high});
    EXPECT_EQ(differ.status, 2);
    EXPECT_THAT(differ.err, HasSubstr("pss.log counts"));
    EXPECT_THAT(differ.err, HasSubstr("not compared"));
    EXPECT_THAT(differ.out, HasSubstr("high.log")) << "the other log is still compared";

    EXPECT_EQ(Run({"report", "--baseline", dir.File("missing.log"), low}).status, 1);
    const Result alone = Run({"report", "--max-regress", "10%", low});
    EXPECT_EQ(alone.status, 2) << "--max-regress needs a baseline";
    EXPECT_EQ(Run({"report", "--max-peak", "50", low}).status, 2) << "a size needs its unit";
}

} // namespace
