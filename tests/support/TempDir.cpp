/*
 * Creates a uniquely named directory under the system's temporary folder and removes it, with
 * everything in it, in the destructor. File and Write build paths inside it. ReadAll and CrLfLines
 * read test output byte for byte.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::random_device random;
    // create_directory returns false when the name exists, so a clash tries another random number;
    // after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("vexilo-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            path_ = candidate.string();
    }
    if (path_.empty())
        throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
    return (std::filesystem::path(path_) / name).make_preferred().string();
}

std::string TempDir::Write(std::string_view relativePath, std::string_view content) const {
    const std::filesystem::path full = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode keeps "\n" from becoming CR LF on Windows, so files hold exactly the bytes
    // given.
    std::ofstream out(full, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return full.string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last CR LF, as in "a\r\nb", fails the test and is not returned as a line.
    EXPECT_EQ(start, text.size()) << "the text does not end on a whole line";
    return lines;
}

} // namespace testing_support
