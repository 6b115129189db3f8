/*
 * Implements the file layer on Windows: probing a path, reading a file's size and last byte,
 * reading at offsets, and appending to a log. Handles are kept as std::intptr_t and turned back
 * into HANDLE by Handle. An AppendFile records its file's volume and index when opened, and each
 * Append checks that its path still leads to that same file before writing. After a partial write,
 * it cuts the file back to its old length through a second handle.
 */
#include "AppError.h"
#include "LogFile.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace vexilo::samplelog {
namespace {

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Which file a handle is: its volume and its index on that volume.
bool Identify(HANDLE file, std::uint64_t identity[2]) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    identity[0] = info.dwVolumeSerialNumber;
    identity[1] = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Every open shares reading, writing and deleting, so other programs can read, rename or delete
// the log while it is held open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

PathKind ProbePath(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    // Directories and devices count as Other; anything else that has attributes counts as a
    // regular file.
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? PathKind::Other
                                                                           : PathKind::RegularFile;
}

FileTail ReadFileTail(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE)
        throw basics::CannotOpenFile(path);
    FileTail tail;
    char byte = 0;
    DWORD read = 0;
    bool ok = ::GetFileSizeEx(file, &size);
    // An empty file skips the read and leaves lastByte 0, which FileTail allows; a failed size
    // query skips it too and throws below.
    if (ok && size.QuadPart > 0) {
        LARGE_INTEGER last{};
        last.QuadPart = size.QuadPart - 1;
        // Seek to size - 1, then read one byte: a file of 10 bytes gives the byte at offset 9.
        ok =
            ::SetFilePointerEx(file, last, nullptr, FILE_BEGIN) && ::ReadFile(file, &byte, 1, &read, nullptr);
    }
    ::CloseHandle(file);
    // The handle is already closed here, so throwing leaves nothing open.
    if (!ok)
        throw basics::CannotOpenFile(path);
    tail.size = static_cast<std::uint64_t>(size.QuadPart);
    tail.lastByte = byte;
    return tail;
}

InputFile::InputFile(const std::string& path) : path_(path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    LARGE_INTEGER size{};
    if (file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file, &size)) {
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        throw basics::CannotOpenFile(path);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

InputFile::~InputFile() {
    ::CloseHandle(Handle(handle_));
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) const {
    DWORD read = 0;
    // ReadFile takes a DWORD count, and the 1 GiB cap keeps the cast from cutting a larger
    // capacity short; the caller gets fewer bytes and reads on from a later offset.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    OVERLAPPED at{};
    // The 64-bit offset is split into its low and high 32 bits: offset 0x100000010 gives Offset
    // 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // On a handle opened for plain reads, a read from an offset at or past
    // the end fails with ERROR_HANDLE_EOF instead of reading nothing.
    if (!::ReadFile(Handle(handle_), buffer, wanted, &read, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        throw basics::CannotOpenFile(path_);
    }
    return read;
}

AppendFile::AppendFile(const std::string& path) : path_(path) {
    // FILE_APPEND_DATA alone: every write goes to the end, as O_APPEND does.
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw basics::CannotCreateFile(path);
    // This identity is what every Append compares the path against.
    if (!Identify(file, identity_)) {
        ::CloseHandle(file);
        throw basics::CannotCreateFile(path);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

AppendFile::~AppendFile() {
    // -1 marks an object whose handle the move constructor has taken.
    if (handle_ != -1)
        ::CloseHandle(Handle(handle_));
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {
    identity_[0] = other.identity_[0];
    identity_[1] = other.identity_[1];
}

void AppendFile::Sync() {
    if (!::FlushFileBuffers(Handle(handle_)))
        throw basics::CannotCreateFile(path_);
}

void AppendFile::Append(std::string_view bytes) {
    // The path must still name the file opened, or the lines go nowhere.
    const HANDLE named =
        ::CreateFileA(path_.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    std::uint64_t identity[2] = {};
    const bool same = named != INVALID_HANDLE_VALUE && Identify(named, identity) &&
                      identity[0] == identity_[0] && identity[1] == identity_[1];
    if (named != INVALID_HANDLE_VALUE)
        ::CloseHandle(named);
    if (!same)
        throw basics::CannotCreateFile(path_);
    LARGE_INTEGER before{};
    // The size before the write is the length that a partial write is cut back to.
    const bool sized = ::GetFileSizeEx(Handle(handle_), &before);
    DWORD written = 0;
    const bool ok =
        ::WriteFile(Handle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (ok && written == bytes.size())
        return;
    // A full disk can take part of a line: cut it off again. This handle may
    // only append, so a second one does the cutting.
    if (sized && written > 0) {
        const HANDLE cutter = ::CreateFileA(path_.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (cutter != INVALID_HANDLE_VALUE) {
            // Moving the pointer to the old length and setting the end there removes the partial
            // line.
            if (::SetFilePointerEx(cutter, before, nullptr, FILE_BEGIN))
                ::SetEndOfFile(cutter);
            ::CloseHandle(cutter);
        }
    }
    // The caller still gets the failure after the cut.
    throw basics::CannotCreateFile(path_);
}

} // namespace vexilo::samplelog
