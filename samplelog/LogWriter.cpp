#include "LogWriter.h"

#include <filesystem>
#include <system_error>

namespace vexilo::samplelog {
namespace {

// What has to go into the file before the first sample.
std::string Preamble(const std::string& path) {
    if (ProbePath(path) != PathKind::RegularFile)
        return LogHeader(); // created now (or not a file at all, which fails to write)
    const FileTail tail = ReadFileTail(path);
    if (tail.size == 0)
        return LogHeader();
    if (tail.lastByte == '\n')
        return {};
    return tail.lastByte == '\r' ? "\n" : std::string(kLineEnd);
}

AppendFile OpenLog(const std::string& path) {
    const std::string preamble = Preamble(path);
    AppendFile file(path);
    if (!preamble.empty())
        file.Append(preamble);
    return file;
}

} // namespace

LogWriter::LogWriter(const std::string& path) : file_(OpenLog(path)) {}

void LogWriter::Append(const Sample& sample) {
    file_.Append(FormatDataLine(sample));
}

void LogWriter::AppendNote(std::string_view text) {
    file_.Append(std::string(text).append(kLineEnd));
}

bool LogWriter::Rename(const std::string& newPath) {
    std::error_code error;
    if (std::filesystem::exists(newPath, error) || error)
        return false;
    std::filesystem::rename(file_.path(), newPath, error);
    if (error)
        return false;
    file_.Moved(newPath);
    return true;
}

} // namespace vexilo::samplelog
