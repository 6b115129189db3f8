#include "Platform.h"
#include "ProcessList.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
// glibc 2.36's header declares pidfd_open without C linkage (2.37 mends it).
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace vexilo::recorder {
namespace {
volatile std::sig_atomic_t stopRequests = 0; // how many have come
volatile pid_t commandGroup = 0;

// The command runs in a process group of its own, which the terminal's
// signals and a kill of the recorder's group do not reach: each request
// reaches it from here alone, once. SIGCONT after it, as timeout(1) does, so
// a command that was stopped can act on it.
void SignalGroup(pid_t group, int signal) {
    ::kill(-group, signal);
    ::kill(-group, SIGCONT);
}

void OnStop(int signal) {
    stopRequests = stopRequests + 1;
    if (commandGroup > 0)
        SignalGroup(commandGroup, signal);
}

// The mask the recorder was started with. The stop signals are blocked but
// while the recorder sleeps or waits, so one that comes just before a sleep
// still cuts it short; the command starts with this mask.
sigset_t startMask;

void BlockStopSignals() {
    static bool blocked = false;
    if (std::exchange(blocked, true))
        return;
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_BLOCK, &watched, &startMask);
}

// Waits until the command ended (its pidfd is readable), readable can be
// read, a stop signal came, or the timeout passed (none: no limit). True
// when readable can be read.
bool WaitForEvent(const Command* command, const timespec* timeout, int readable = -1) {
    const int pidfd = command ? static_cast<int>(command->handle()) : -1;
    pollfd events[2] = {{readable, POLLIN, 0}, {pidfd, POLLIN, 0}}; // ppoll skips a negative fd
    // A kernel without pidfds: the command's end is seen at the next look.
    const timespec tick{0, 50'000'000};
    if (command && pidfd < 0 && (!timeout || timeout->tv_sec > 0 || timeout->tv_nsec > tick.tv_nsec))
        timeout = &tick;
    return ::ppoll(events, 2, timeout, &startMask) > 0 && (events[0].revents & POLLIN) != 0;
}
} // namespace

Command::~Command() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::optional<Failure> Command::Start(const std::vector<std::string>& argv, bool wholeTree) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    BlockStopSignals();
    // A process whose parent ends is then the recorder's child, not init's
    // (Linux 3.4): it stays in the tree under the recorder, which reaps it.
    if (wholeTree)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setsigmask(&attributes, &startMask);
    ::posix_spawnattr_setpgroup(&attributes, 0); // a group of its own, named by its pid
    // A signal ignored stays ignored across exec. The web server of
    // --metrics ignores SIGPIPE, which a command must not inherit: a writer
    // to a closed pipe ends, as the command would expect.
    sigset_t defaults;
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    // glibc starts the child in the recorder's memory (a vfork) until exec,
    // and at exec the kernel carries that memory's peak over into the
    // child's: its ru_maxrss is never below the recorder's own.
    rusage own{};
    ::getrusage(RUSAGE_SELF, &own);
    pid_t pid = 0;
    // glibc returns once the child has run exec, or with exec's error.
    const int failed = ::posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return Failure{"cannot start " + argv.front() + ": " + std::strerror(failed),
                       failed == ENOENT ? kNotFound : kCannotRun};
    pid_ = static_cast<std::uint32_t>(pid);
    wholeTree_ = wholeTree;
    peakFloorKib_ = own.ru_maxrss;
    // Readable once the command has ended, and never for another process
    // that later gets its pid (Linux 5.3).
    handle_ = ::pidfd_open(pid, 0);
    return std::nullopt;
}

bool Command::Ended() const {
    if (handle_ >= 0) {
        pollfd event{static_cast<int>(handle_), POLLIN, 0};
        return ::poll(&event, 1, 0) > 0;
    }
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
}

void Command::RequestStop() const {
    SignalGroup(static_cast<pid_t>(pid_), SIGTERM);
}

std::optional<int> Command::Wait(int requestsSeen,
                                 std::optional<std::chrono::steady_clock::time_point> deadline) {
    while (!Ended()) {
        if (StopRequestCount() > requestsSeen)
            return std::nullopt;
        if (!deadline) {
            WaitForEvent(this, nullptr);
            continue;
        }
        const auto left = *deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero())
            return std::nullopt;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        WaitForEvent(this, &wait);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(static_cast<pid_t>(pid_), &status, 0, &usage) < 0)
        if (errno != EINTR)
            return 1;
    // The largest resident set of any one process among the command and
    // the descendants it waited for, in KiB.
    peakKib_ = usage.ru_maxrss;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void Command::Kill() {
    ::kill(-static_cast<pid_t>(pid_), SIGKILL);
    if (wholeTree_)
        for (const std::uint32_t pid : Tree())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
}

std::vector<std::uint32_t> Command::Tree() {
    // The recorder's descendants: the command's, and those it left behind.
    std::vector<std::uint32_t> tree = processes::ProcessTree(OwnProcessId());
    if (!tree.empty())
        tree.erase(tree.begin());
    // The recorder's own children besides the command were left to it; one
    // that ended is reaped here. The command is reaped by Wait alone, which
    // takes its status.
    std::erase_if(tree, [this](std::uint32_t pid) {
        return pid != pid_ && ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) == static_cast<pid_t>(pid);
    });
    return tree;
}

// Only a parent learns how its child ended (wait4, waitid); a pidfd tells
// others that a process ended, not how.
ExitWatch::ExitWatch(std::uint32_t) {}
ExitWatch::~ExitWatch() = default;
std::optional<int> ExitWatch::Status() const {
    return std::nullopt;
}

void WatchStopRequests() {
    BlockStopSignals();
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr); // no SA_RESTART: a sleep wakes up
}

void PassStopRequestsTo(const Command& command) {
    commandGroup = static_cast<pid_t>(command.pid());
}

bool StopRequested() {
    return stopRequests != 0;
}

int StopRequestCount() {
    return static_cast<int>(stopRequests);
}

void SleepUnlessWoken(int ms, const Command* command, std::intptr_t readable) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!StopRequested() && !(command && command->Ended())) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        if (WaitForEvent(command, &wait, static_cast<int>(readable)))
            return;
    }
}

void SetCommandVariable(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

std::uint32_t OwnProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

} // namespace vexilo::recorder
