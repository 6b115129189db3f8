#pragma once

#include "LineSplitter.h"
#include "LocaleTimeParser.h"
#include "SampleSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo::samplelog {

// Turns log text into samples as it arrives: lines 1 and 2 are never looked
// at, and every further line that gives a sample adds one to the sink.
class LogParser {
public:
    // Reads times in the locale in force now.
    explicit LogParser(SampleSink& sink);

    // The samples of the whole lines in text reach the sink before it returns.
    void Feed(std::string_view text);
    void Finish();
    std::uint64_t lines() const { return lineNumber_; }

private:
    void Line(std::string_view line, const std::uint64_t* tabs);
    bool ReadTime(std::string_view text, basics::DateTime& value);
    void Flush();

    SampleSink& sink_;
    LocaleTimeParser timeParser_;
    // Lines logged less than a second apart share their time text: the last
    // one read is kept with its result.
    std::string lastTimeText_;
    basics::DateTime lastTime_ = 0;
    bool lastTimeValid_ = false;
    LineSplitter splitter_;
    // Samples are handed on in batches small enough to stay in the cache.
    std::vector<Sample> batch_;
    std::uint64_t lineNumber_ = 0;
};

} // namespace vexilo::samplelog
