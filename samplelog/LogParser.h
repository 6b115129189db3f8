#pragma once

#include "LineSplitter.h"
#include "LocaleTimeParser.h"
#include "SampleSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo::samplelog {

// Turns log text into samples as it arrives: lines 1 and 2 are never read as
// samples, and every further line that gives a sample adds one to the sink,
// samples that share a second spread within it (SharedSeconds.h).
class LogParser {
public:
    // Reads times in the locale in force now.
    explicit LogParser(SampleSink& sink);

    // The samples of the whole lines in text reach the sink before it
    // returns, but for those of the last second read, which may go on in the
    // next text: they follow with a later second, or Finish; so do the notes
    // among them.
    void Feed(std::string_view text);
    void Finish();
    std::uint64_t lines() const { return lineNumber_; }
    // Whether line 1 is the log's header: a file without it is no log.
    bool hasHeader() const { return hasHeader_; }
    // Lines whose figures read but whose time does not, in this locale: a
    // log written under another, most likely. The first one's time text.
    std::uint64_t unreadTimes() const { return unreadTimes_; }
    const std::string& firstUnreadTime() const { return firstUnreadTime_; }

private:
    void Line(std::string_view line, const std::uint64_t* tabs);
    bool ReadTime(std::string_view text, basics::DateTime& value);
    // Hands the samples read on; all of them, or all but the last second's.
    void Flush(bool all);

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
    std::size_t lastSecondStart_ = 0; // in batch_
    // Notes wait with the samples of their second, so the second's samples
    // are spread over it as one whatever notes stand among them; each goes
    // to the sink before the sample it stood before (at, in batch_).
    struct WaitingNote {
        std::size_t at;
        std::string line;
    };
    std::vector<WaitingNote> notes_;
    std::uint64_t lineNumber_ = 0;
    bool hasHeader_ = false;
    std::uint64_t unreadTimes_ = 0;
    std::string firstUnreadTime_;
};

} // namespace vexilo::samplelog
