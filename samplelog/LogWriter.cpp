/*
 * Opens a log for appending so that each later write starts on a line of its own. A missing or
 * empty file first gets the header. An existing file must begin with the header line, or NotALog
 * is thrown before anything is written. If it ends mid-line, a line end is added. LogWriter then
 * appends one formatted line per sample or note, and Rename moves the open file only when the new
 * name is free.
 */
#include "LogWriter.h"

#include <filesystem>
#include <system_error>

namespace vexilo::samplelog {
namespace {

// Whether the file's first line is the log's header, ended or not.
bool BeginsWithHeader(const std::string& path) {
    const InputFile file(path);
    // One byte more than the header line tells a first line that is the header from one that only
    // starts with it; the loop goes on because ReadAt may return fewer bytes than asked.
    char head[kHeaderLine1.size() + 1] = {};
    std::size_t read = 0;
    while (read < sizeof head) {
        const std::size_t got = file.ReadAt(read, head + read, sizeof head - read);
        if (got == 0)
            break;
        read += got;
    }
    const std::string_view text(head, read);
    // When a full read starts with the header, the extra byte is text.back(), and it must end the
    // line: "header" then 'x' fails, while "header" then CR or LF passes.
    return text.starts_with(kHeaderLine1) &&
           (text.size() == kHeaderLine1.size() || text.back() == '\r' || text.back() == '\n');
}

// What has to go into the file before the first sample.
std::string Preamble(const std::string& path) {
    if (ProbePath(path) != PathKind::RegularFile)
        return LogHeader(); // created now (or not a file at all, which fails to write)
    const FileTail tail = ReadFileTail(path);
    if (tail.size == 0)
        return LogHeader();
    if (!BeginsWithHeader(path))
        throw NotALog(path);
    if (tail.lastByte == '\n')
        return {};
    // A trailing CR only lacks its LF, so "\n" completes a CRLF instead of adding a second line
    // end.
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

NotALog::NotALog(const std::string& path)
    : AppError(path + " is not a Vexilo log: its first line is not the log's header; it is left as it was"),
      path_(path) {}

LogWriter::LogWriter(const std::string& path) : file_(OpenLog(path)) {}

void LogWriter::Append(const Sample& sample) {
    file_.Append(FormatDataLine(sample));
}

void LogWriter::AppendNote(std::string_view text) {
    file_.Append(std::string(text).append(kLineEnd));
}

bool LogWriter::Rename(const std::string& newPath) {
    std::error_code error;
    // std::filesystem::rename replaces an existing file, so a name already in use, or a failed
    // check, refuses the rename.
    if (std::filesystem::exists(newPath, error) || error)
        return false;
    std::filesystem::rename(file_.path(), newPath, error);
    if (error)
        return false;
    file_.Moved(newPath);
    return true;
}

} // namespace vexilo::samplelog
