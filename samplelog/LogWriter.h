#pragma once

#include "AppError.h"
#include "LogFile.h"
#include "LogFormat.h"

#include <string>
#include <string_view>

namespace vexilo::samplelog {

// A file that holds something, but not a log: its first line is not the
// log's header. It is not written to, so a slip of the name cannot add
// samples to a file of another kind.
class NotALog : public basics::AppError {
public:
    explicit NotALog(const std::string& path);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Appends samples to a log, one whole line per write.
class LogWriter {
public:
    // An existing log keeps every byte it has; if it does not end on a line
    // end, one is added so the next line starts on its own. A new or empty
    // file gets the two header lines. Fails with NotALog, with "Cannot open
    // file" (an existing file that cannot be read) or "Cannot create file".
    explicit LogWriter(const std::string& path);

    void Append(const Sample& sample); // fails with "Cannot create file"
    // A line that is no sample: text without tabs or line ends, which readers
    // skip. Fails like Append.
    void AppendNote(std::string_view text);
    void Sync() { file_.Sync(); } // the lines appended reach the disk
    const std::string& path() const { return file_.path(); }
    // Gives the log another name while it stays open; false, the name
    // unchanged, when newPath exists already or the rename fails.
    bool Rename(const std::string& newPath);

private:
    AppendFile file_;
};

} // namespace vexilo::samplelog
