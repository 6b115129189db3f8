// The recorder under Wine: a command it starts, and a process it follows,
// logged as the window's reader reads them.
#include "LogFileReader.h"
#include "Marks.h"
#include "Platform.h"
#include "Restarts.h"
#include "TempDir.h"
#include "WaitFor.h"
#include "WatchedProcesses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <windows.h>

namespace {

using testing::HasSubstr;

int Record(const std::string& args) {
    return std::system((std::string(VEXILO_RECORD_PATH) + " " + args).c_str());
}

TEST(WindowsRecorder, ACommandsStatusIsTheRecordersWithItsSamplesLogged) {
    testing_support::TempDir dir;
    const std::string log = dir.File("command.log");
    // Busy for a second or so: the first sample comes 0.1 s after the start.
    EXPECT_EQ(Record("-q -i 20 -o " + log + " -- cmd /c \"(for /l %i in (1,1,100000) do @rem) & exit 3\""),
              3);
    EXPECT_GE(vexilo::samplelog::ReadLogFile(log).size(), 1u) << "sampled while it ran";
    EXPECT_EQ(Record("-q -- no-such-command-here.exe"), 127);
    // Options end at the first word that does not begin with a dash; before
    // it, one that is no option is a mistake, not a command.
    EXPECT_EQ(Record("-q -i 20 -o " + log + " cmd /c exit 4"), 4);
    EXPECT_EQ(Record("-q --bogus cmd /c exit 4"), 2);
    // No Prometheus client library for Windows: refused before anything starts.
    const std::string marker = dir.File("started");
    EXPECT_EQ(Record("-q --metrics 9464 -o " + log + " -- cmd /c mkdir " + marker), 2);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// Under Wine the Ctrl-Break at the end of -d was never seen to reach a
// command: --kill-after ends it all the same. Waits for the end, however long.
TEST(WindowsRecorder, ACommandThatDoesNotStopIsKilledAfterTheDuration) {
    testing_support::TempDir dir;
    const std::string err = dir.File("err.txt");
    EXPECT_EQ(Record("-i 100 -d 1 --kill-after 1s -o " + dir.File("hog.log") +
                     " -- " VEXILO_MEMHOG_PATH " 8 2> " + err),
              137);
    const std::string said = testing_support::ReadAll(err);
    EXPECT_THAT(said, HasSubstr("command killed: it had not ended 1.0s after it was asked to stop"));
}

TEST(WindowsRecorder, AProcessFollowedForAWhileIsReadBackWhole) {
    testing_support::TempDir dir;
    const std::string log = dir.File("pid.log");
    EXPECT_EQ(Record("-q -i 20 -d 0.5 -o " + log + " -p " + std::to_string(GetCurrentProcessId())), 0);
    const vexilo::samplelog::LogColumns columns = vexilo::samplelog::ReadLogFile(log);
    const std::string text = testing_support::ReadAll(log);
    EXPECT_GE(columns.size(), 10u) << text;
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), columns.size() + 2)
        << "every line a sample, but the header's two";
}

TEST(WindowsRecorder, ACommandsTreeIsItsJobAndPssIsRefused) {
    // cmd starts the helper, which holds 24 MiB until it is killed.
    vexilo::recorder::Command command;
    const std::optional<vexilo::recorder::Failure> failed =
        command.Start({"cmd", "/c", VEXILO_MEMHOG_PATH " 24"}, true);
    ASSERT_FALSE(failed) << failed->message;
    std::ostringstream notes;
    vexilo::recorder::WatchedProcesses watched(command.pid(), {vexilo::monitor::MemoryMeasure::Rss, true},
                                               &command, notes);
    ASSERT_TRUE(testing_support::WaitFor([&] {
        const auto reading = watched.Take();
        return reading && reading->curr >= 24 * 1024 && watched.processes() == 2;
    }));
    const std::vector<std::uint32_t> others = watched.LivingBesidesCommand();
    ASSERT_EQ(others.size(), 1u) << "the helper, cmd aside";
    const HANDLE helper = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, others.front());
    ASSERT_NE(helper, nullptr);
    TerminateProcess(helper, 9);
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
    EXPECT_EQ(command.Wait(0), 9) << "cmd gives its last command's status";
    EXPECT_TRUE(watched.LivingBesidesCommand().empty());
    EXPECT_EQ(notes.str(), "");

    EXPECT_EQ(Record("-q --memory pss -p " + std::to_string(GetCurrentProcessId())), 2);
}

std::vector<std::string> MarkTexts(const std::string& log) {
    std::istringstream text(testing_support::ReadAll(log));
    std::vector<std::string> marks;
    for (std::string line; std::getline(text, line);) {
        line.erase(line.find_last_not_of('\r') + 1);
        if (const auto mark = vexilo::recorder::ParseMarkLine(line))
            marks.push_back(mark->text);
    }
    return marks;
}

// A named pipe takes the marks on Windows: from a command, found in
// VEXILO_MARKS, and at a name of the user's with --marks.
TEST(WindowsRecorder, MarksGoIntoTheLogThroughANamedPipe) {
    testing_support::TempDir dir;
    const std::string log = dir.File("marks.log"), record = VEXILO_RECORD_PATH;
    EXPECT_EQ(Record("-q -i 20 -o " + log + " -- cmd /c \"" + record + " mark hello & " + record +
                     " mark two words\""),
              0);
    EXPECT_EQ(MarkTexts(log), (std::vector<std::string>{"hello", "two words"}));

    const std::string name = "vexilo-test-" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(Record("mark --to " + name + " nobody listens"), 0) << "dropped, quietly";
    const std::string named = dir.File("named.log");
    vexilo::recorder::Command recorder;
    ASSERT_FALSE(recorder.Start({record, "-q", "-i", "50", "--marks", name, "-o", named, "-p",
                                 std::to_string(GetCurrentProcessId())}));
    ASSERT_TRUE(testing_support::WaitFor([&] {
        Record("mark --to " + name + " at last");
        return !MarkTexts(named).empty();
    }));
    EXPECT_EQ(Record("-q -d 0.2 --marks " + name + " -p " + std::to_string(GetCurrentProcessId())), 2)
        << "the name is taken";
    recorder.Kill();
    recorder.Wait(0);
    EXPECT_EQ(MarkTexts(named).front(), "at last");
}

// A name no other test's process has: the helper copied under it, as
// Windows names a process after its image.
PROCESS_INFORMATION StartNamed(const std::string& image) {
    std::string command = "\"" + image + "\" 0";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    CloseHandle(process.hThread);
    return process;
}

std::size_t Lines(const std::string& log, const std::string& start) {
    std::istringstream text(testing_support::ReadAll(log));
    std::size_t count = 0;
    for (std::string line; std::getline(text, line);)
        count += line.rfind(start, 0) == 0;
    return count;
}

// Windows tells the exit code to the recorder, which is not the parent.
TEST(WindowsRecorder, ANameIsFollowedAcrossRestartsWithEachExitStatus) {
    testing_support::TempDir dir;
    const std::string name = "vxfollow" + std::to_string(GetCurrentProcessId()) + ".exe";
    const std::string image = dir.File(name), log = dir.File("follow.log");
    ASSERT_TRUE(CopyFileA(VEXILO_MEMHOG_PATH, image.c_str(), FALSE));
    vexilo::recorder::Command recorder;
    ASSERT_FALSE(recorder.Start({VEXILO_RECORD_PATH, "-q", "-i", "50", "-n", name, "--follow", "-o", log}));
    std::size_t round = 0;
    for (const UINT status : {5U, 7U}) {
        ++round;
        const PROCESS_INFORMATION process = StartNamed(image);
        ASSERT_TRUE(
            testing_support::WaitFor([&] { return Lines(log, "# vexilo-record follows\t") == round; }));
        TerminateProcess(process.hProcess, status);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        ASSERT_TRUE(testing_support::WaitFor([&] { return Lines(log, "# vexilo-record ended\t") == round; }));
    }
    recorder.Kill();
    recorder.Wait(0);
    std::istringstream text(testing_support::ReadAll(log));
    std::vector<int> statuses;
    for (std::string line; std::getline(text, line);) {
        line.erase(line.find_last_not_of('\r') + 1);
        const auto restart = vexilo::recorder::ParseRestartLine(line);
        if (const auto* ended = restart ? std::get_if<vexilo::recorder::Ended>(&*restart) : nullptr) {
            EXPECT_EQ(ended->name, name);
            statuses.push_back(ended->status.value_or(-1));
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{5, 7}));
}

} // namespace
