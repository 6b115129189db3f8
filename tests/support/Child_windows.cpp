/*
 * Starts the memory helper with CreateProcessA. Its standard output goes to an inheritable pipe
 * whose read end stays with the parent, and the constructor waits for the first bytes of the ready
 * line. The process handle is kept so that Kill can end the helper with exit code 1, wait for it
 * and close the handle. A null handle makes Kill do nothing, so the destructor's call after an
 * explicit Kill is harmless.
 */
#include "Child.h"

#include <stdexcept>
#include <string>
#include <windows.h>

namespace testing_support {

const char* const Child::kName = "vexilo-memhog.exe";

Child::Child(std::size_t touchMiB) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw std::runtime_error("pipe failed");
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // Quoting keeps a helper path with spaces as one argument.
    std::string command = std::string("\"") + VEXILO_MEMHOG_PATH + "\" " + std::to_string(touchMiB);
    PROCESS_INFORMATION process{};
    const bool started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    char line[8] = {};
    DWORD read = 0;
    const bool ready = started && ::ReadFile(readEnd, line, sizeof line, &read, nullptr) && read > 0;
    ::CloseHandle(readEnd);
    if (!ready)
        throw std::runtime_error("could not start the helper " + std::string(VEXILO_MEMHOG_PATH));
    ::CloseHandle(process.hThread);
    handle_ = process.hProcess;
    pid_ = static_cast<long>(process.dwProcessId);
}

Child::~Child() {
    Kill();
}

void Child::Kill() {
    if (!handle_)
        return;
    ::TerminateProcess(handle_, 1);
    ::WaitForSingleObject(handle_, INFINITE);
    ::CloseHandle(handle_);
    handle_ = nullptr;
    pid_ = -1;
}

} // namespace testing_support
