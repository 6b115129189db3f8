#include "KernelLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace vexilo::recorder {
namespace {

// Each read of /dev/kmsg gives one record, at most this long (the kernel's
// own bound is 1 KiB of text and its dictionary).
constexpr std::size_t kRecordBytes = 8192;

class Kmsg final : public KernelLog {
public:
    explicit Kmsg(int fd) : fd_(fd) {}
    ~Kmsg() override { ::close(fd_); }
    std::vector<std::string> Read() override {
        std::vector<std::string> records;
        char record[kRecordBytes];
        while (true) {
            const ssize_t got = ::read(fd_, record, sizeof record);
            if (got > 0)
                records.emplace_back(record, static_cast<std::size_t>(got));
            else if (got < 0 && (errno == EINTR || errno == EPIPE)) // EPIPE: records overwritten unread
                continue;
            else
                return records; // EAGAIN: none more now
        }
    }

private:
    int fd_;
};

} // namespace

OrFailure<std::unique_ptr<KernelLog>> KernelLog::Open() {
    const int fd = ::open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failure{std::string("the kernel log cannot be read (/dev/kmsg: ") + std::strerror(errno) +
                       "; root or CAP_SYSLOG reads it)"};
    ::lseek(fd, 0, SEEK_END); // from now on: what came before is not this recording's
    return std::unique_ptr<KernelLog>(std::make_unique<Kmsg>(fd));
}

std::chrono::microseconds SinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::microseconds(now.tv_nsec / 1000);
}

} // namespace vexilo::recorder
