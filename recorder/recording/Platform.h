#pragma once

#include "Failure.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the recorder needs of the operating system beyond the sampling:
// starting the command under test, stop requests, sleeping. Implemented by
// each platform.
namespace vexilo::recorder {

class Command {
public:
    Command() = default;
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Starts argv[0] (looked up in PATH) with the recorder's standard
    // streams; on Linux in a process group of its own, so a stop request
    // reaches it once, from the recorder. When it cannot be started: why, in
    // the system's words, with kCannotRun or kNotFound.
    // wholeTree: keep every process it starts, even one that leaves its
    // parent (a daemon's double fork), as Tree() tells them: on Linux the
    // recorder becomes their subreaper, on Windows they run in a job.
    std::optional<Failure> Start(const std::vector<std::string>& argv, bool wholeTree = false);
    std::uint32_t pid() const { return pid_; }
    // True once it has ended. A command stopped (Ctrl-Z, SIGSTOP, a
    // debugger) has not ended.
    bool Ended() const;
    // Asks it to stop, as a termination request to the recorder would.
    void RequestStop() const;
    // Waits for it to end: its exit status, or 128 + N after signal N, as
    // shells give it. A stop request beyond the first requestsSeen, or the
    // deadline, ends the wait early: none then.
    std::optional<int> Wait(int requestsSeen,
                            std::optional<std::chrono::steady_clock::time_point> deadline = {});
    // Ends it at once, with no chance to refuse: on Linux SIGKILL to its
    // process group and, started with wholeTree, to every process of its
    // tree; on Windows its job, or the process alone, is terminated with
    // exit code kKilled, the status Linux gives for SIGKILL.
    void Kill();
    // Once it has ended: the most memory any one of its processes held, in
    // KiB, where the system keeps that.
    std::optional<std::int64_t> peakKib() const { return peakKib_; }
    // What that peak cannot be below, where the way the command was started
    // carries memory of the recorder's into the count.
    std::optional<std::int64_t> peakFloorKib() const { return peakFloorKib_; }
    std::intptr_t handle() const { return handle_; } // the platform's, -1 for none
    // Started with wholeTree: the command while it lives and every process
    // it started, at any depth, that lives now. On Linux, those of them that
    // ended (and were left to the recorder) are reaped here.
    std::vector<std::uint32_t> Tree();

private:
    std::uint32_t pid_ = 0;
    std::intptr_t handle_ = -1;               // the platform's handle of the process
    [[maybe_unused]] std::intptr_t job_ = -1; // Windows: the job it runs in
    bool wholeTree_ = false;
    std::optional<std::int64_t> peakKib_, peakFloorKib_;
};

// A process the recorder did not start, watched for how it ends.
class ExitWatch {
public:
    explicit ExitWatch(std::uint32_t pid);
    ~ExitWatch(); // NOLINT(performance-trivially-destructible): Windows closes its handle here
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;
    // Once it has ended: its exit status where the system tells it to a
    // process that is not its parent (Windows); none where it does not (Linux).
    std::optional<int> Status() const;

private:
    [[maybe_unused]] std::intptr_t handle_ = -1;
};

// From now on, an interrupt, a termination request or a hang-up asks the
// recorder to stop rather than ending it; each is passed on to the command
// started, if any.
void WatchStopRequests();
// The command that stop requests are passed on to.
void PassStopRequestsTo(const Command& command);
bool StopRequested();
int StopRequestCount(); // how many have come

// Sleeps up to ms milliseconds; a stop request, the command's end or, given
// one, a handle that can be read (MarkChannel::handle) cuts it short.
void SleepUnlessWoken(int ms, const Command* command, std::intptr_t readable = -1);

// Sets a variable of the environment every command started from now on gets.
void SetCommandVariable(const std::string& name, const std::string& value);

bool StderrIsTerminal();
std::uint32_t OwnProcessId();

} // namespace vexilo::recorder
