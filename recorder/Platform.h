#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the recorder needs of the operating system beyond the sampling:
// starting the command under test, stop requests, sleeping. Implemented by
// each platform.
namespace vexilo::recorder {

class Command {
public:
    // Starts argv[0] (looked up in PATH) with the recorder's standard
    // streams. False, with the system's text in error, when it cannot be.
    bool Start(const std::vector<std::string>& argv, std::string& error);
    std::uint32_t pid() const { return pid_; }
    // Waits for it to end: its exit status, or 128 + N after signal N, as
    // shells give it.
    int Wait();

private:
    std::uint32_t pid_ = 0;
    std::intptr_t handle_ = 0; // the platform's handle, where it has one
};

// From now on, an interrupt, a termination request or a hang-up asks the
// recorder to stop rather than ending it. One sent to the recorder alone is
// passed on to the command, if any; one from the terminal has reached the
// command already.
void WatchStopRequests(const Command* command);
bool StopRequested();
// True once the command has ended (its end wakes a sleep too).
bool CommandEnded();

// Sleeps up to ms milliseconds; a stop request or the command's end cuts it short.
void Sleep(int ms);

bool StderrIsTerminal();

} // namespace vexilo::recorder
