#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with its
// content when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // In the system's own form ("\\" on Windows), as the window shows paths.
    std::string File(std::string_view name) const;
    // Writes content to a file below the folder, making parent folders.
    std::string Write(std::string_view relativePath, std::string_view content) const;

private:
    std::string path_;
};

std::string ReadAll(const std::string& path);
// The lines of a text whose every line ends in CR LF; a test fails when the
// text does not end on a whole line.
std::vector<std::string> CrLfLines(const std::string& text);

} // namespace testing_support
