/*
 * Turns fed text into samples. The splitter passes each line to Line. The first two lines are the
 * header, lines starting with '#' become notes, and all other lines are parsed into batch_. The
 * samples of the last second seen are held back until a later second or Finish, so
 * SpreadSharedSeconds sees each second whole. Flush then hands samples to the sink with the notes
 * between them at their places.
 */
#include "LogParser.h"

#include "LogLine.h"
#include "SharedSeconds.h"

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
    Flush(false);
}

void LogParser::Finish() {
    splitter_.Finish([this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); });
    Flush(true);
}

void LogParser::Flush(bool all) {
    // Without all, output stops before the last second: with batch times 5,5,6,6,6,
    // lastSecondStart_ is 2, so only the two samples of second 5 go out.
    const std::size_t ready = all ? batch_.size() : lastSecondStart_;
    const std::span<Sample> samples = std::span(batch_).first(ready);
    SpreadSharedSeconds(samples);
    std::size_t from = 0, delivered = 0;
    // A note's at is the number of samples before it: a note at 1 with ready 3 gives Append of
    // samples 0..1, then Note, then Append of 1..3.
    for (; delivered < notes_.size() && notes_[delivered].at <= ready; ++delivered) {
        if (notes_[delivered].at > from)
            sink_.Append(samples.subspan(from, notes_[delivered].at - from));
        from = notes_[delivered].at;
        sink_.Note(notes_[delivered].line);
    }
    if (ready > from)
        sink_.Append(samples.subspan(from));
    notes_.erase(notes_.begin(), notes_.begin() + static_cast<std::ptrdiff_t>(delivered));
    // The delivered samples leave the front of the batch, so the waiting notes are rebased by the
    // same count.
    for (WaitingNote& note : notes_)
        note.at -= ready;
    batch_.erase(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(ready));
    lastSecondStart_ = StartOfLastSecond(batch_);
}

void LogParser::Line(std::string_view line, const std::uint64_t* tabs) {
    if (++lineNumber_ <= kHeaderLines) {
        if (lineNumber_ == 1)
            hasHeader_ = line == kHeaderLine1;
        return;
    }
    if (line.starts_with('#')) {
        // Taking the batch size as the place puts the note after every sample read so far.
        notes_.push_back({batch_.size(), std::string(line)});
        return;
    }
    const DataLineFields fields = tabs ? SplitDataLine(line, *tabs) : SplitDataLine(line);
    Sample sample;
    // Called once curr and peak have read.
    const auto readTime = [this](std::string_view text, basics::DateTime& time) {
        const bool read = ReadTime(text, time);
        // Every unread time is counted, but only the first one's text is kept.
        if (!read && unreadTimes_++ == 0)
            firstUnreadTime_.assign(text);
        return read;
    };
    if (!ParseDataFields(fields, sample, readTime))
        return;
    // A time different from the last starts a new run, and lastSecondStart_ marks where that run
    // begins.
    if (batch_.empty() || batch_.back().time != sample.time)
        lastSecondStart_ = batch_.size();
    batch_.push_back(sample);
    // A second of more samples than a batch holds waits for the next second.
    if (batch_.size() >= kBatch && lastSecondStart_ > 0)
        Flush(false);
}

bool LogParser::ReadTime(std::string_view text, basics::DateTime& value) {
    // Log lines often repeat their time text, so the same text reuses the last result, whether it
    // was valid or not.
    if (text != lastTimeText_) {
        lastTimeValid_ = timeParser_.Parse(text, lastTime_);
        lastTimeText_.assign(text);
    }
    value = lastTime_;
    return lastTimeValid_;
}

} // namespace vexilo::samplelog
