#pragma once

#include "LineSplitter.h"
#include "LocaleTimeParser.h"
#include "LogFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo {

// The samples of a log, a column per value, in file order.
struct LogColumns {
    std::vector<double> time; // date-time numbers
    std::vector<double> curr, peak, load;
    std::size_t size() const { return time.size(); }
};

// Turns log text into samples as it arrives: lines 1 and 2 are never looked
// at, and every further line that gives a sample adds one row.
class LogParser {
public:
    // Reads times in the locale in force now. A parser that is handed lines
    // from the middle of a log is told not to skip any.
    explicit LogParser(bool skipHeader = true);

    void Feed(std::string_view text);
    void Finish();
    LogColumns& columns() { return columns_; }
    std::uint64_t lines() const { return lineNumber_; }
    // Moves the rows of other to the end of this one's.
    void Append(LogColumns& other);

private:
    void Line(std::string_view line);
    bool ReadTime(std::string_view text, DateTime& value);

    LocaleTimeParser timeParser_;
    // Lines logged less than a second apart share their time text: the last
    // one read is kept with its result.
    std::string lastTimeText_;
    DateTime lastTime_ = 0;
    bool lastTimeValid_ = false;
    LineSplitter splitter_;
    LogColumns columns_;
    std::uint64_t lineNumber_;
};

// Reads a log file in steps, so a caller can show progress and stop early.
class LogFileReader {
public:
    explicit LogFileReader(const std::string& path); // fails with "Cannot open file"

    // Reads and parses about one step's worth; false once the whole file is
    // in. Fails with "Cannot open file" when the file cannot be read.
    bool Step();
    double Progress() const; // 0..1
    LogColumns& columns() { return parser_.columns(); }

private:
    void Parse(std::string_view text);

    InputFile file_;
    LogParser parser_;
    LogParser helper_{false}; // takes half of each step on the second core
    std::unique_ptr<char[]> buffer_;
    std::uint64_t done_ = 0;
    bool finished_ = false;
};

// The whole file at once.
LogColumns ReadLogFile(const std::string& path);

} // namespace vexilo
