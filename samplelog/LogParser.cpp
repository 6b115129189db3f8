#include "LogParser.h"

#include "LogLine.h"

namespace vexilo::samplelog {
namespace {
constexpr std::uint64_t kHeaderLines = 2;
constexpr std::size_t kBatch = 4096; // samples: 128 KiB
} // namespace

LogParser::LogParser(SampleSink& sink) : sink_(sink) {
    batch_.reserve(kBatch);
}

void LogParser::Feed(std::string_view text) {
    splitter_.Feed(text, [this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); });
    Flush();
}

void LogParser::Finish() {
    splitter_.Finish([this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); });
    Flush();
}

void LogParser::Flush() {
    if (batch_.empty())
        return;
    sink_.Append(batch_);
    batch_.clear();
}

void LogParser::Line(std::string_view line, const std::uint64_t* tabs) {
    if (++lineNumber_ <= kHeaderLines)
        return;
    if (line.starts_with('#')) {
        Flush(); // the samples before it first
        sink_.Note(line);
        return;
    }
    const DataLineFields fields = tabs ? SplitDataLine(line, *tabs) : SplitDataLine(line);
    Sample sample;
    if (!ParseDataFields(fields, sample, [this](std::string_view text, basics::DateTime& time) {
            return ReadTime(text, time);
        }))
        return;
    batch_.push_back(sample);
    if (batch_.size() == kBatch)
        Flush();
}

bool LogParser::ReadTime(std::string_view text, basics::DateTime& value) {
    if (text != lastTimeText_) {
        lastTimeValid_ = timeParser_.Parse(text, lastTime_);
        lastTimeText_.assign(text);
    }
    value = lastTime_;
    return lastTimeValid_;
}

} // namespace vexilo::samplelog
