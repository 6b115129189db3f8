#pragma once

#include "LogFile.h"
#include "LogParser.h"
#include "SampleSink.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vexilo::samplelog {

// Reads a log file in steps, so a caller can show progress and stop early.
class LogFileReader {
public:
    // Fails with "Cannot open file". The samples go to sink.
    LogFileReader(const std::string& path, SampleSink& sink);

    // Reads and parses about one step's worth; false once the whole file is
    // in. Fails with "Cannot open file" when the file cannot be read.
    bool Step();
    double Progress() const;                                // 0..1; 1 once Step has returned false
    std::uint64_t lines() const { return parser_.lines(); } // read so far, the header's two too
    const LogParser& parser() const { return parser_; }

private:
    InputFile file_;
    LogParser parser_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t done_ = 0;
    bool finished_ = false;
};

// The whole file at once.
LogColumns ReadLogFile(const std::string& path);

} // namespace vexilo::samplelog
