#include "Platform.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace vexilo::recorder {
namespace {
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t commandEnded = 0;
volatile pid_t commandPid = 0;

void OnStop(int signal, siginfo_t* info, void*) {
    stopRequested = 1;
    // SI_USER and SI_QUEUE (<= 0): sent by kill to this process alone. The
    // terminal's signals (SI_KERNEL) go to its whole process group.
    if (commandPid > 0 && info && info->si_code <= 0)
        ::kill(commandPid, signal);
}

void OnChild(int) {
    commandEnded = 1;
}

// The signals watched are blocked but while the recorder sleeps, so one that
// comes just before a sleep still cuts it short. This is the mask of a sleep.
sigset_t sleepMask;

void BlockWatchedSignals() {
    static bool blocked = false;
    if (std::exchange(blocked, true))
        return;
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_BLOCK, &watched, &sleepMask);
}

void Install(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO; // no SA_RESTART: a sleep wakes up
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}
} // namespace

bool Command::Start(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Known before the child can end, so its end is not missed.
    BlockWatchedSignals();
    struct sigaction action {};
    action.sa_handler = OnChild;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
    // The command starts with the signal mask the recorder was given.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setsigmask(&attributes, &sleepMask);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // glibc returns once the child has run exec, or with exec's error.
    const int failed = ::posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        error = std::strerror(failed);
        return false;
    }
    pid_ = static_cast<std::uint32_t>(pid);
    return true;
}

int Command::Wait() {
    int status = 0;
    while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void WatchStopRequests(const Command* command) {
    BlockWatchedSignals();
    commandPid = command ? static_cast<pid_t>(command->pid()) : 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        Install(signal, OnStop);
}

bool StopRequested() {
    return stopRequested != 0;
}

bool CommandEnded() {
    return commandEnded != 0;
}

void Sleep(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopRequested && !commandEnded) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        ::ppoll(nullptr, 0, &wait, &sleepMask); // a watched signal ends it early
    }
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

} // namespace vexilo::recorder
