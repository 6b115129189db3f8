#include "LogReader.h"

#include "LogLine.h"
#include "TwoThreads.h"

#include <algorithm>
#include <cstring>

namespace vexilo {
namespace {
constexpr std::size_t kStepBytes = 4 << 20;
constexpr std::uint64_t kHeaderLines = 2;
constexpr std::size_t kWorthSharing = 256 << 10;
constexpr std::size_t kBatch = 4096; // samples: 128 KiB

const char* After(const char* at, const char* end, char c) {
    const auto* found = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)));
    return found ? found + 1 : nullptr;
}

const char* AfterLast(const char* begin, const char* end, char c) {
    for (const char* at = end; at != begin; --at)
        if (at[-1] == c)
            return at;
    return nullptr;
}

// a == b. A time text is some twenty bytes: two overlapping 16-byte
// compares, which the compiler inlines, beat a library call.
bool SameText(std::string_view a, std::string_view b) {
    constexpr std::size_t kHalf = 16;
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    if (n < kHalf || n > 2 * kHalf)
        return a == b;
    return std::memcmp(a.data(), b.data(), kHalf) == 0 &&
           std::memcmp(a.data() + n - kHalf, b.data() + n - kHalf, kHalf) == 0;
}
} // namespace

void LogColumns::Expect(std::size_t samples) {
    for (std::vector<double>* column : {&time, &curr, &peak, &load})
        column->reserve(column->size() + samples);
}

void LogColumns::Take(std::span<const Sample> samples) {
    for (const Sample& sample : samples) {
        time.push_back(sample.time);
        curr.push_back(static_cast<double>(sample.curr));
        peak.push_back(static_cast<double>(sample.peak));
        load.push_back(static_cast<double>(sample.load));
    }
}

std::unique_ptr<SampleSink> LogColumns::Beside() const {
    return std::make_unique<LogColumns>();
}

void LogColumns::Absorb(SampleSink& beside) {
    auto& other = dynamic_cast<LogColumns&>(beside);
    for (auto [to, from] : {std::pair{&time, &other.time}, {&curr, &other.curr}, {&peak, &other.peak},
                            {&load, &other.load}}) {
        to->insert(to->end(), from->begin(), from->end());
        from->clear();
    }
}

LogParser::LogParser(SampleSink& sink, bool skipHeader)
    : sink_(sink), batch_(new Sample[kBatch]), lineNumber_(skipHeader ? 0 : kHeaderLines) {}

void LogParser::Flush() {
    if (batched_ == 0)
        return;
    sink_.Take(std::span<const Sample>(batch_.get(), batched_));
    batched_ = 0;
}

void LogParser::Feed(std::string_view text) {
    splitter_.Feed(text, [this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); });
    Flush();
}

void LogParser::Finish() {
    splitter_.Finish([this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); });
    Flush();
}

void LogParser::Line(std::string_view line, const std::uint64_t* tabs) {
    if (++lineNumber_ <= kHeaderLines)
        return;
    const DataLineFields fields = tabs ? SplitDataLine(line, *tabs) : SplitDataLine(line);
    if (!ParseDataFields(fields, batch_[batched_],
                         [this](std::string_view text, DateTime& time) { return ReadTime(text, time); }))
        return;
    if (++batched_ == kBatch)
        Flush();
}

bool LogParser::ReadTime(std::string_view text, DateTime& value) {
    // No locale writes a time this long: such a text is garbage, read once.
    constexpr std::size_t kLongestTime = 64;
    if (text.size() > kLongestTime)
        return timeParser_.Parse(text, value);
    if (!SameText(text, lastTimeText_)) {
        lastTimeValid_ = timeParser_.Parse(text, lastTime_);
        lastTimeText_.assign(text);
    }
    value = lastTime_;
    return lastTimeValid_;
}

LogFileReader::LogFileReader(const std::string& path, SampleSink& sink)
    : file_(path), sink_(sink), parser_(sink), helperSamples_(sink.Beside()), helper_(*helperSamples_, false),
      buffer_(new char[kStepBytes]) {
    // A log line is some 40 bytes: room for the samples up front saves
    // copying them over and over as they grow.
    sink_.Expect(static_cast<std::size_t>(file_.Size() / 36));
}

bool LogFileReader::Step() {
    if (finished_)
        return false;
    const std::size_t read = file_.Read(buffer_.get(), kStepBytes);
    if (read == 0) {
        parser_.Finish();
        finished_ = true;
        return false;
    }
    done_ += read;
    Parse(std::string_view(buffer_.get(), read));
    return true;
}

void LogFileReader::Parse(std::string_view text) {
    // The lines of a step are cut in two at an LF, where a line surely ends:
    // the second half goes to the helper on another thread, and its rows
    // follow the first half's. The text up to the first LF finishes the line
    // the last step began; after the last LF starts the next one.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* first = After(begin, end, '\n');
    const char* last = first ? AfterLast(first, end, '\n') : nullptr;
    if (!first || !last || last - first < static_cast<std::ptrdiff_t>(kWorthSharing)) {
        parser_.Feed(text);
        return;
    }
    parser_.Feed(std::string_view(begin, static_cast<std::size_t>(first - begin)));
    if (parser_.lines() < kHeaderLines) { // the header is not behind us yet
        parser_.Feed(std::string_view(first, static_cast<std::size_t>(end - first)));
        return;
    }
    const char* middle = After(first + (last - first) / 2, last, '\n');
    if (!middle)
        middle = last;
    RunBeside([&] { helper_.Feed(std::string_view(middle, static_cast<std::size_t>(last - middle))); },
              [&] { parser_.Feed(std::string_view(first, static_cast<std::size_t>(middle - first))); });
    sink_.Absorb(*helperSamples_);
    parser_.Feed(std::string_view(last, static_cast<std::size_t>(end - last)));
}

double LogFileReader::Progress() const {
    if (finished_)
        return 1.0;
    return file_.Size() == 0 ? 0.0 : std::min(1.0, static_cast<double>(done_) / static_cast<double>(file_.Size()));
}

LogColumns ReadLogFile(const std::string& path) {
    LogColumns columns;
    LogFileReader reader(path, columns);
    while (reader.Step()) {
    }
    return columns;
}

} // namespace vexilo
