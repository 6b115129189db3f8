#include "AppError.h"
#include "LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vexilo::samplelog {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens path and reads its status; -1 (nothing left open) on any failure.
int OpenAndStat(const std::string& path, int flags, struct stat& info) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PathKind ProbePath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return PathKind::Missing;
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

FileTail ReadFileTail(const std::string& path) {
    struct stat info {};
    const Descriptor fd(OpenAndStat(path, O_RDONLY, info));
    if (fd.get() < 0)
        throw basics::CannotOpenFile(path);
    FileTail tail;
    tail.size = static_cast<std::uint64_t>(info.st_size);
    // Read even when the size is 0: a file that cannot be read shows it here.
    const off_t offset = info.st_size > 0 ? info.st_size - 1 : 0;
    char byte = 0;
    const ssize_t n = ::pread(fd.get(), &byte, 1, offset);
    if (n < 0)
        throw basics::CannotOpenFile(path);
    tail.lastByte = byte;
    return tail;
}

InputFile::InputFile(const std::string& path) : path_(path) {
    struct stat info {};
    const int fd = OpenAndStat(path, O_RDONLY, info);
    if (fd < 0)
        throw basics::CannotOpenFile(path);
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
    ::close(static_cast<int>(handle_));
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) const {
    ssize_t n;
    do {
        n = ::pread(static_cast<int>(handle_), buffer, capacity, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        throw basics::CannotOpenFile(path_);
    return static_cast<std::size_t>(n);
}

AppendFile::AppendFile(const std::string& path) : path_(path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        throw basics::CannotCreateFile(path);
    handle_ = fd;
}

AppendFile::~AppendFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {
    identity_[0] = other.identity_[0];
    identity_[1] = other.identity_[1];
}

void AppendFile::Sync() {
    if (::fdatasync(static_cast<int>(handle_)) != 0)
        throw basics::CannotCreateFile(path_);
}

void AppendFile::Append(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    // A file deleted while open has no links left; asking the open file
    // saves a lookup of its path on every sample. A log renamed meanwhile
    // keeps its link, and the lines go on under its new name.
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    if (sized && before.st_nlink == 0)
        throw basics::CannotCreateFile(path_);
    ssize_t written;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(bytes.size()))
        return;
    // A full disk can take part of a line: cut it off so the file still ends
    // on a whole line.
    if (sized && written > 0 && S_ISREG(before.st_mode))
        (void)!::ftruncate(fd, before.st_size);
    throw basics::CannotCreateFile(path_);
}

} // namespace vexilo::samplelog
