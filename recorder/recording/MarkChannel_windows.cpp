#include "MarkChannel.h"

#include <array>
#include <string>
#include <windows.h>

namespace vexilo::recorder {
namespace {

constexpr std::string_view kPipePrefix = R"(\\.\pipe\)";
// Senders at once before one more finds the channel busy and drops its mark.
constexpr std::size_t kInstances = 4;

// One instance of the pipe: waits for a sender, reads its messages (one mark
// each: message mode keeps them whole and apart), and waits for the next.
struct Instance {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool connected = false, pending = false;
    std::array<char, kMarkSendBytes> buffer{};
};

// A named pipe in message mode. Its default security lets only its maker,
// administrators and the system write to it; remote senders are refused.
class NamedPipe final : public MarkChannel {
public:
    NamedPipe(std::string address, HANDLE event) : event_(event) { address_ = std::move(address); }
    ~NamedPipe() override {
        for (Instance& instance : instances_)
            if (instance.pipe != INVALID_HANDLE_VALUE) {
                CancelIo(instance.pipe);
                CloseHandle(instance.pipe);
            }
        CloseHandle(event_);
    }
    bool Add(Instance& instance, bool first) {
        instance.pipe = CreateNamedPipeA(
            address_.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, kInstances, 0,
            64 * 1024, 0, nullptr);
        if (instance.pipe == INVALID_HANDLE_VALUE)
            return false;
        instance.overlapped.hEvent = event_;
        Listen(instance);
        return true;
    }
    std::array<Instance, kInstances>& instances() { return instances_; }
    std::intptr_t handle() const override { return reinterpret_cast<std::intptr_t>(event_); }
    std::size_t Read(std::string& into, std::size_t maxBytes) override {
        // The event is every instance's: reset before looking at them all,
        // so what completes meanwhile sets it again.
        ResetEvent(event_);
        std::size_t taken = 0;
        for (Instance& instance : instances_)
            while (taken < maxBytes && Step(instance, into, taken)) {
            }
        return taken;
    }

private:
    void Listen(Instance& instance) {
        instance.connected = false;
        instance.pending = false;
        if (ConnectNamedPipe(instance.pipe, &instance.overlapped))
            instance.connected = true;
        else if (GetLastError() == ERROR_IO_PENDING)
            instance.pending = true;
        else if (GetLastError() == ERROR_PIPE_CONNECTED)
            instance.connected = true;
        if (instance.connected)
            StartRead(instance);
    }
    void StartRead(Instance& instance) {
        instance.pending = true;
        if (!ReadFile(instance.pipe, instance.buffer.data(), static_cast<DWORD>(instance.buffer.size()),
                      nullptr, &instance.overlapped) &&
            GetLastError() != ERROR_IO_PENDING && GetLastError() != ERROR_MORE_DATA) {
            DisconnectNamedPipe(instance.pipe); // the sender is gone
            Listen(instance);
        }
    }
    // One completed step of an instance: true when it made progress.
    bool Step(Instance& instance, std::string& into, std::size_t& taken) {
        DWORD got = 0;
        if (!instance.pending)
            return false;
        if (!GetOverlappedResult(instance.pipe, &instance.overlapped, &got, FALSE)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_INCOMPLETE)
                return false;
            if (error != ERROR_MORE_DATA) { // a sender that closed, or an error: the next one
                DisconnectNamedPipe(instance.pipe);
                Listen(instance);
                return true;
            }
        }
        if (!instance.connected) {
            instance.connected = true;
            StartRead(instance);
            return true;
        }
        into.append(instance.buffer.data(), got);
        taken += got;
        StartRead(instance);
        return true;
    }

    HANDLE event_;
    std::array<Instance, kInstances> instances_;
};

std::string PipeName(const std::string& address) {
    if (!address.empty())
        return address.starts_with(kPipePrefix) ? address : std::string(kPipePrefix) + address;
    return std::string(kPipePrefix) + "vexilo-marks-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64());
}

} // namespace

bool MarksAvailable() {
    return true;
}

OrFailure<std::unique_ptr<MarkChannel>> MarkChannel::Open(const std::string& address) {
    const std::string name = PipeName(address);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return Failure{"--marks " + name + ": cannot be made", kUsage};
    auto pipe = std::make_unique<NamedPipe>(name, event);
    bool first = true;
    for (Instance& instance : pipe->instances()) {
        if (!pipe->Add(instance, first)) {
            const bool there = first && GetLastError() == ERROR_ACCESS_DENIED;
            return Failure{"--marks " + name + ": " +
                               (there ? std::string("already there; name a pipe that is not")
                                      : "cannot be made (error " + std::to_string(GetLastError()) + ")"),
                           kUsage};
        }
        first = false;
    }
    return std::unique_ptr<MarkChannel>(std::move(pipe));
}

bool SendMark(const std::string& address, std::string_view line) {
    if (line.size() > kMarkSendBytes)
        return false;
    // Busy (every instance taken) or not there: dropped, never waited for.
    HANDLE pipe = CreateFileA(PipeName(address).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    bool sent = WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, &overlapped) != 0;
    if (!sent && GetLastError() == ERROR_IO_PENDING) {
        // The recorder is behind and its pipe full: not waited for.
        if (!GetOverlappedResult(pipe, &overlapped, &written, FALSE)) {
            CancelIo(pipe);
            GetOverlappedResult(pipe, &overlapped, &written, TRUE);
        }
        sent = written == line.size();
    }
    CloseHandle(overlapped.hEvent);
    CloseHandle(pipe);
    return sent;
}

} // namespace vexilo::recorder
