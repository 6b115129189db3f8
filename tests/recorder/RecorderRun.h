// Runs the recorder as a user does, for the tests of the recorder program.
#pragma once

#include "LogFileReader.h"
#include "LogWriter.h"
#include "ScopedLocale.h"
#include "TempDir.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace recorder_testing {

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WaitFor;

struct Result {
    int status = -1; // the exit status, or -signal
    std::string out, err;
};

struct StartIn {
    std::string folder;    // the working folder; empty: the test's
    bool ownGroup = false; // in a process group of its own, as a shell starts a job
};

// Starts the recorder with args, its stdout and stderr into files named
// after errFile; the caller waits.
inline pid_t Start(const std::vector<std::string>& args, const std::string& errFile, const StartIn& in = {}) {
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
    if (!in.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, in.folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (in.ownGroup) {
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

inline std::size_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

inline Result Wait(pid_t pid, const std::string& errFile) {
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
    Result Run(const std::vector<std::string>& args, const StartIn& in = {}) {
        const std::string err = dir.File("stderr.txt");
        return Wait(Start(args, err, in), err);
    }
    std::size_t Samples(const std::string& log) { return vexilo::samplelog::ReadLogFile(log).size(); }
    // The log's lines, each checked to end in CR LF.
    std::vector<std::string> Lines(const std::string& log) {
        return testing_support::CrLfLines(ReadAll(log));
    }

    // The recorder writes its times in the locale it finds, as the window does.
    testing_support::ScopedLocale locale_{"ru_RU.UTF-8"};
    TempDir dir;
};

} // namespace recorder_testing
