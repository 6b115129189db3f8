// The recorder as a user runs it: the program itself, its exit status, its
// log and what it says on stderr.
#include "LogFileReader.h"
#include "LogWriter.h"
#include "ScopedLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

struct Result {
    int status = -1; // the exit status, or -signal
    std::string out, err;
};

// Starts the recorder with args, its stdout and stderr into files named
// after errFile; the caller waits.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<std::string> argv = {VEXILO_RECORD_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (std::string& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);
    const std::string outFile = errFile + ".out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Result Wait(pid_t pid, const std::string& errFile) {
    int status = 0;
    waitpid(pid, &status, 0);
    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.out = ReadAll(errFile + ".out");
    result.err = ReadAll(errFile);
    return result;
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(locale_.ok());
        ::setenv("LC_ALL", "ru_RU.UTF-8", 1); // the recorder's locale: the one this test reads in
    }
    Result Run(const std::vector<std::string>& args) {
        const std::string err = dir.File("stderr.txt");
        return Wait(Start(args, err), err);
    }
    std::size_t Samples(const std::string& log) { return vexilo::ReadLogFile(log).size(); }
    // The log's lines, each checked to end in CR LF.
    std::vector<std::string> Lines(const std::string& log) {
        return testing_support::CrLfLines(ReadAll(log));
    }

    // The recorder writes its times in the locale it finds, as the window does.
    testing_support::ScopedLocale locale_{"ru_RU.UTF-8"};
    TempDir dir;
};

TEST_F(RecorderTest, BadUsesExitWithTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},                          // no target
        {"-p", "1", "--", "true"},   // a pid and a command
        {"-p", "1", "-n", "init"},   // a pid and a name
        {"-p", "x"},                 // not a number
        {"-p", "0"},                 // no process has it
        {"-i", "5", "-p", "1"},      // interval below 10
        {"-i", "100001", "-p", "1"}, // above 100000
        {"-d", "-1", "-p", "1"},     // a duration below zero
        {"--no-such-option", "-p", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Result result = Run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("vexilo-record: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
}

TEST_F(RecorderTest, TargetsThatCannotBeRecorded) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"-p", "4194304"}, 1, "process 4194304 is not there or cannot be read"}, // above pid_max
        {{"-n", "no-such-process-name"}, 1, "no process is named no-such-process-name"},
        {{"--", "/no/such/command"}, 127, "cannot start /no/such/command: "}, // and the system's text
        {{"-o", "/proc/no-such/x.log", "--", "true"}, 1, "Cannot create file /proc/no-such/x.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

TEST_F(RecorderTest, ACommandsStatusIsTheRecordersWithItsSamplesLogged) {
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"exit 3", 3},
        {"sleep 0.3; exit 0", 0},
        {"sleep 0.3; kill -9 $$", 137}, // 128 + SIGKILL, as shells give it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string log = dir.File("command.log");
        std::filesystem::remove(log);
        const Result result = Run({"-i", "20", "-o", log, "--", "sh", "-c", c.script});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_GE(Samples(log), 1u) << "the first sample is taken as it starts";
        EXPECT_NE(result.err.find("samples: "), std::string::npos) << "the summary";
    }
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
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < until &&
                   (!std::filesystem::exists(log) || std::filesystem::file_size(log) < 500))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(recorder, signal);
            const Result result = Wait(recorder, err);
            // With a command, the command's status: ended by the same signal.
            EXPECT_EQ(result.status, command ? 128 + signal : 0) << result.err;
            EXPECT_GE(Lines(log).size(), 5u) << "whole lines only, each in CR LF";
            EXPECT_EQ(Samples(log) + 2, Lines(log).size());
            EXPECT_NE(result.err.find("memory trend: "), std::string::npos) << result.err;
        }
    }
}

TEST_F(RecorderTest, DurationEndsTheRunAndAnExistingLogIsContinuedByteExact) {
    const std::string old = "time\n---\n13.12.2026 09:30:01\t\t5216\t\t5480\t\t7";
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
    const vexilo::LogColumns columns = vexilo::ReadLogFile(log);
    EXPECT_EQ(columns.size(), lines.size() - 2) << "every data line gives a sample";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_GT(columns.curr[i], 1000) << "this test's own memory, in KiB";
        EXPECT_GE(columns.peak[i], columns.curr[i]);
    }
    const std::string summary = "samples: " + std::to_string(columns.size()) + " over ";
    EXPECT_NE(result.err.find(summary), std::string::npos) << result.err;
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
    EXPECT_NE(result.err.find("vexilo-record: Cannot create file " + log), std::string::npos) << result.err;
    EXPECT_GT(lines.size(), 50u) << "the lines that fitted are whole";
}

} // namespace

namespace {

// A log of a run an hour long, one sample a minute: memory as value(minute).
std::string WriteLog(const TempDir& dir, const std::string& name, double (*value)(int)) {
    std::string path = dir.File(name);
    std::filesystem::remove(path);
    vexilo::LogWriter log(path);
    for (int minute = 0; minute <= 60; ++minute) {
        const auto kib = static_cast<std::int64_t>(value(minute));
        log.Append({46000.25 + minute / 1440.0, kib, kib + 100, minute % 50});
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
        {"steep", Steep, {"--max-growth", "5MiB/h"}, 3, "+10.0 MiB/h"},
        {"steep, a higher limit", Steep, {"--max-growth", "20MiB/h"}, 0, "within the limit of +20.0 MiB/h"},
        {"flat", Flat, {"--max-growth", "5MiB/h"}, 0, "+0 KiB/h"},
        {"noisy", Noisy, {"--max-growth", "1KiB/h"}, 0, "no straight line fits"},
        // The warm-up's jump, then flat: no line fits the whole, so the gate holds nothing against it.
        {"warm-up counted", WarmUpThenFlat, {"--max-growth", "5MiB/h"}, 0, "+23.6 MiB/h (R² 0.35"},
        {"warm-up skipped", WarmUpThenFlat, {"--skip", "10m", "--max-growth", "5MiB/h"}, 0, "+0 KiB/h"},
        {"only the warm-up", WarmUpThenFlat, {"--until", "9m"}, 0, "+300 MiB/h (R² 1.00 over 9m 00s)"},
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
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("61 samples read, 0 lines skipped"), std::string::npos) << text;
    }
}

TEST_F(RecorderTest, ReportCountsWhatItSkipsAndSpeaksJson) {
    const std::string steep = WriteLog(dir, "steep.log", Steep);
    // Lines written under another locale are skipped, and counted.
    {
        std::ofstream(steep, std::ios::app) << "12/09/2025 07:01:00 AM\t\t5\t\t5\t\t1\r\n"
                                               "12/09/2025 07:02:00 AM\t\t5\t\t5\t\t1\r\n";
    }
    // A log written under another locale alone: no samples, and said so.
    const std::string other = dir.Write("en.log", "time\r\n---\r\n12/09/2025 06:00:00 AM\t\t5\t\t5\t\t1\r\n");
    const Result result = Run({"report", "--json", steep, other, dir.File("missing.log")});
    EXPECT_EQ(result.status, 1) << "a log that cannot be read, or has no samples";
    const std::string &json = result.out, &errors = result.err;
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << json;
    EXPECT_NE(json.find("\"samples_read\": 61, \"lines_skipped\": 2, \"samples\": 61"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"trend\": {\"kib_per_hour\": 10240"), std::string::npos) << json;
    EXPECT_NE(errors.find("en.log: no samples"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Cannot open file " + dir.File("missing.log")), std::string::npos) << errors;
    const Result bad = Run({"report", "--skip", "soon", steep});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("not a duration: soon"), std::string::npos) << bad.err;
}

} // namespace
