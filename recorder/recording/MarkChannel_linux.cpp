#include "MarkChannel.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexilo::recorder {
namespace {

// A FIFO. Writes of at most PIPE_BUF bytes reach the reader whole, never
// mixed with another writer's (POSIX); senders open it without waiting and
// write one mark each time.
static_assert(kMarkSendBytes <= PIPE_BUF);

class Fifo final : public MarkChannel {
public:
    Fifo(std::string address, std::string folder, int readEnd, int writeEnd)
        : folder_(std::move(folder)), readEnd_(readEnd), writeEnd_(writeEnd) {
        address_ = std::move(address);
    }
    ~Fifo() override {
        ::close(readEnd_);
        ::close(writeEnd_);
        ::unlink(address_.c_str());
        if (!folder_.empty())
            ::rmdir(folder_.c_str());
    }
    std::intptr_t handle() const override { return readEnd_; }
    std::size_t Read(std::string& into, std::size_t maxBytes) override {
        std::size_t taken = 0;
        char buffer[PIPE_BUF * 4];
        while (taken < maxBytes) {
            const ssize_t got = ::read(readEnd_, buffer, std::min(sizeof buffer, maxBytes - taken));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // EAGAIN: nothing more now
            into.append(buffer, static_cast<std::size_t>(got));
            taken += static_cast<std::size_t>(got);
        }
        return taken;
    }

private:
    std::string folder_; // made for it, removed with it
    int readEnd_, writeEnd_;
};

// A folder of the recorder's own among the temporary files, so no one else
// can put a file where the channel goes.
std::string PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexilo-marks-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// A recorder that ends between a sender's open and its write raises SIGPIPE,
// which would end the sender: held back around the write, and taken if it
// came, the signal's disposition left as the program set it.
bool WriteWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipe, before;
    ::sigemptyset(&pipe);
    ::sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
    const bool pending = [&] {
        sigset_t now;
        return ::sigpending(&now) == 0 && ::sigismember(&now, SIGPIPE) == 1;
    }();
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EPIPE && !pending) {
        const timespec none{};
        ::sigtimedwait(&pipe, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written == static_cast<ssize_t>(bytes.size());
}

} // namespace

bool MarksAvailable() {
    return true;
}

OrFailure<std::unique_ptr<MarkChannel>> MarkChannel::Open(const std::string& address) {
    std::string folder, path = address;
    if (path.empty()) {
        folder = PrivateFolder();
        if (folder.empty())
            return Failure{std::string("cannot make a folder for the marks among the temporary files: ") +
                               std::strerror(errno),
                           kUsage};
        path = folder + "/marks";
    }
    if (::mkfifo(path.c_str(), 0600) != 0) {
        const int error = errno;
        if (!folder.empty())
            ::rmdir(folder.c_str());
        return Failure{"--marks " + path + ": " +
                           (error == EEXIST ? std::string("already there; name a path where nothing is")
                                            : "cannot be made: " + std::string(std::strerror(error))),
                       kUsage};
    }
    // The recorder holds a writing end of its own, so the channel never reads
    // as closed between one sender and the next.
    const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writeEnd = readEnd < 0 ? -1 : ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writeEnd < 0) {
        const int error = errno;
        if (readEnd >= 0)
            ::close(readEnd);
        ::unlink(path.c_str());
        if (!folder.empty())
            ::rmdir(folder.c_str());
        return Failure{"--marks " + path + ": cannot be opened: " + std::strerror(error), kUsage};
    }
    return std::unique_ptr<MarkChannel>(std::make_unique<Fifo>(path, folder, readEnd, writeEnd));
}

bool SendMark(const std::string& address, std::string_view line) {
    if (line.size() > kMarkSendBytes)
        return false;
    // ENXIO: nobody reads it (a recorder killed left it behind); ENOENT: gone.
    const int fd = ::open(address.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat what {};
    // Never into a file that happens to be at that address.
    bool sent = ::fstat(fd, &what) == 0 && S_ISFIFO(what.st_mode);
    // EAGAIN: the recorder is behind and the pipe is full; the mark is dropped.
    if (sent)
        sent = WriteWithoutSigpipe(fd, line);
    ::close(fd);
    return sent;
}

} // namespace vexilo::recorder
