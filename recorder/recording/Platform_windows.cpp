#include "Platform.h"
#include "ProcessList.h"

#include <cstddef>
#include <cstdio>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace vexilo::recorder {
namespace {
volatile LONG stopRequests = 0; // how many have come
volatile LONG commandGroup = 0; // the command's process group, once started
HANDLE wake = nullptr;          // set by a stop request, to cut a sleep or a wait short

BOOL WINAPI OnConsoleEvent(DWORD event) {
    // Every process attached to the console gets its events. The command
    // runs in a process group of its own, which ignores Ctrl-C: that one
    // reaches it from here, as Ctrl-Break, once. Ctrl-Break and closing the
    // console reach it from the console.
    InterlockedIncrement(&stopRequests);
    if (event == CTRL_C_EVENT && commandGroup != 0)
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(commandGroup));
    SetEvent(wake);
    return TRUE;
}
// One argument as the C runtime's parser reads it back: in quotes when it
// has a space or a tab, with backslashes before a quote doubled.
std::string Quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string SystemText(DWORD error) {
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof text, nullptr);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}
} // namespace

Command::~Command() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    if (job_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(job_)); // its processes go on
}

std::optional<Failure> Command::Start(const std::vector<std::string>& argv, bool wholeTree) {
    std::string line;
    for (const std::string& arg : argv)
        line += (line.empty() ? "" : " ") + Quoted(arg);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The recorder's standard streams are inherited.
    // A job holds every process started from the command, whatever becomes
    // of their parents; the command joins it before it runs, suspended.
    HANDLE job = wholeTree ? CreateJobObjectA(nullptr, nullptr) : nullptr;
    const DWORD flags = CREATE_NEW_PROCESS_GROUP | (job ? CREATE_SUSPENDED : 0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &info)) {
        const DWORD failed = GetLastError();
        if (job)
            CloseHandle(job);
        return Failure{"cannot start " + argv.front() + ": " + SystemText(failed),
                       failed == ERROR_FILE_NOT_FOUND || failed == ERROR_PATH_NOT_FOUND ? kNotFound
                                                                                        : kCannotRun};
    }
    if (job) {
        if (AssignProcessToJobObject(job, info.hProcess))
            job_ = reinterpret_cast<std::intptr_t>(job);
        else
            CloseHandle(job); // in a job that allows no other: its parent links tell the tree
        ResumeThread(info.hThread);
    }
    CloseHandle(info.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(info.hProcess);
    pid_ = info.dwProcessId;
    wholeTree_ = wholeTree;
    return std::nullopt;
}

bool Command::Ended() const {
    return WaitForSingleObject(reinterpret_cast<HANDLE>(handle_), 0) == WAIT_OBJECT_0;
}

void Command::RequestStop() const {
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid_);
}

std::optional<int> Command::Wait(int requestsSeen,
                                 std::optional<std::chrono::steady_clock::time_point> deadline) {
    const auto process = reinterpret_cast<HANDLE>(handle_);
    while (!Ended()) {
        if (StopRequestCount() > requestsSeen)
            return std::nullopt;
        DWORD ms = INFINITE;
        if (deadline) {
            const auto left = *deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return std::nullopt;
            ms = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        HANDLE handles[] = {process, wake};
        WaitForMultipleObjects(wake ? 2 : 1, handles, FALSE, ms);
    }
    // The process's own peak working set, where the system still gives it
    // for a process that has ended.
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(process, &counters, sizeof counters) && counters.PeakWorkingSetSize > 0)
        peakKib_ = static_cast<std::int64_t>(counters.PeakWorkingSetSize / 1024);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    return static_cast<int>(code);
}

void Command::Kill() {
    if (job_ != -1)
        TerminateJobObject(reinterpret_cast<HANDLE>(job_), kKilled);
    TerminateProcess(reinterpret_cast<HANDLE>(handle_), kKilled);
}

std::vector<std::uint32_t> Command::Tree() {
    if (job_ == -1)
        return processes::ProcessTree(pid_);
    // The list's header, then one ULONG_PTR a process; grown until all fit.
    std::vector<ULONG_PTR> buffer(64);
    while (true) {
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
        const DWORD room = static_cast<DWORD>(
            (bytes - offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList)) / sizeof(ULONG_PTR));
        list->NumberOfAssignedProcesses = 0;
        list->NumberOfProcessIdsInList = 0;
        const BOOL read = QueryInformationJobObject(reinterpret_cast<HANDLE>(job_),
                                                    JobObjectBasicProcessIdList, list, bytes, nullptr);
        if (!read && GetLastError() != ERROR_MORE_DATA)
            return processes::ProcessTree(pid_);
        if (read || list->NumberOfAssignedProcesses <= room) {
            std::vector<std::uint32_t> tree;
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                tree.push_back(static_cast<std::uint32_t>(list->ProcessIdList[i]));
            return tree;
        }
        buffer.resize(buffer.size() + list->NumberOfAssignedProcesses + 16);
    }
}

// A handle kept from the start keeps the process's exit code for the
// recorder once it has ended.
ExitWatch::ExitWatch(std::uint32_t pid) {
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid))
        handle_ = reinterpret_cast<std::intptr_t>(process);
}

ExitWatch::~ExitWatch() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<int> ExitWatch::Status() const {
    DWORD code = 0;
    if (handle_ == -1 || !GetExitCodeProcess(reinterpret_cast<HANDLE>(handle_), &code) ||
        code == STILL_ACTIVE)
        return std::nullopt;
    return static_cast<int>(code);
}

void WatchStopRequests() {
    if (!wake)
        wake = CreateEventA(nullptr, FALSE, FALSE, nullptr); // auto-reset: each request wakes once
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void PassStopRequestsTo(const Command& command) {
    InterlockedExchange(&commandGroup, static_cast<LONG>(command.pid()));
}

bool StopRequested() {
    return stopRequests != 0;
}

int StopRequestCount() {
    return static_cast<int>(stopRequests);
}

void SleepUnlessWoken(int ms, const Command* command, std::intptr_t readable) {
    if (StopRequested() || (command && command->Ended()))
        return;
    HANDLE handles[3];
    DWORD count = 0;
    if (readable != -1)
        handles[count++] = reinterpret_cast<HANDLE>(readable);
    if (wake)
        handles[count++] = wake;
    if (command)
        handles[count++] = reinterpret_cast<HANDLE>(command->handle());
    if (count == 0)
        ::Sleep(static_cast<DWORD>(ms));
    else
        WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(ms));
}

void SetCommandVariable(const std::string& name, const std::string& value) {
    ::SetEnvironmentVariableA(name.c_str(), value.c_str()); // CreateProcess passes the recorder's on
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::uint32_t OwnProcessId() {
    return GetCurrentProcessId();
}

} // namespace vexilo::recorder
