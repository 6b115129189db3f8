#include "Platform.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace vexilo::recorder {
namespace {
volatile LONG stopRequested = 0;
HANDLE wake = nullptr;    // set by a stop request, to cut a sleep short
HANDLE process = nullptr; // the command's, once started

BOOL WINAPI OnConsoleEvent(DWORD) {
    // Ctrl-C, Ctrl-Break and closing the console reach every process
    // attached to it, the command too.
    InterlockedExchange(&stopRequested, 1);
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

bool Command::Start(const std::vector<std::string>& argv, std::string& error) {
    std::string line;
    for (const std::string& arg : argv)
        line += (line.empty() ? "" : " ") + Quoted(arg);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The recorder's standard streams are inherited.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        error = SystemText(GetLastError());
        return false;
    }
    CloseHandle(info.hThread);
    process = info.hProcess;
    handle_ = reinterpret_cast<std::intptr_t>(info.hProcess);
    pid_ = info.dwProcessId;
    return true;
}

int Command::Wait() {
    const auto handle = reinterpret_cast<HANDLE>(handle_);
    WaitForSingleObject(handle, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(handle, &code);
    return static_cast<int>(code);
}

void WatchStopRequests(const Command*) {
    if (!wake)
        wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested() {
    return stopRequested != 0;
}

bool CommandEnded() {
    return process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

void Sleep(int ms) {
    HANDLE handles[2];
    DWORD count = 0;
    if (wake)
        handles[count++] = wake;
    if (process)
        handles[count++] = process;
    if (StopRequested() || CommandEnded())
        return;
    if (count == 0)
        ::Sleep(static_cast<DWORD>(ms));
    else
        WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(ms));
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace vexilo::recorder
