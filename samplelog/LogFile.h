#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vexilo::samplelog {

enum class PathKind { Missing, RegularFile, Other };

// What stands under path. Implemented by each platform, as is the rest here.
PathKind ProbePath(const std::string& path);

struct FileTail {
    std::uint64_t size = 0;
    char lastByte = 0; // meaningful only when size > 0
};

// Size and last byte of an existing file; fails with "Cannot open file".
FileTail ReadFileTail(const std::string& path);

// A file read in pieces, each from any place.
class InputFile {
public:
    explicit InputFile(const std::string& path); // fails with "Cannot open file"
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // Up to capacity bytes from offset into buffer; 0 at the end. Fails with
    // "Cannot open file".
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity) const;

private:
    std::string path_;
    std::intptr_t handle_;
    std::uint64_t size_ = 0;
};

// A file opened for appending, created when missing. Each Append reaches the
// operating system at once, so a crash of the program loses nothing written.
class AppendFile {
public:
    explicit AppendFile(const std::string& path); // fails with "Cannot create file"
    ~AppendFile();
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&&) = delete;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // All the bytes or none: what a failed write left behind is cut off
    // again. Fails with "Cannot create file", also when the file opened has
    // been deleted (or replaced by another file or a folder, which deletes
    // it): the lines would go nowhere anyone could find them.
    void Append(std::string_view bytes);
    // What was appended reaches the disk, not just the system's cache: a
    // power cut then loses nothing before it. Fails with "Cannot create file".
    void Sync();

    const std::string& path() const { return path_; }
    // The file has been renamed to path while open; it stays open.
    void Moved(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
    std::intptr_t handle_;           // the platform's file handle
    std::uint64_t identity_[2] = {}; // which file it is, where the platform needs that to tell
};

} // namespace vexilo::samplelog
