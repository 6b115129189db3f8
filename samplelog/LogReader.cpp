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

void MoveRows(std::vector<double>& to, std::vector<double>& from) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}
} // namespace

LogParser::LogParser(bool skipHeader) : lineNumber_(skipHeader ? 0 : kHeaderLines) {}

void LogParser::Append(LogColumns& other) {
    MoveRows(columns_.time, other.time);
    MoveRows(columns_.curr, other.curr);
    MoveRows(columns_.peak, other.peak);
    MoveRows(columns_.load, other.load);
}

void LogParser::Feed(std::string_view text) {
    splitter_.Feed(text, [this](std::string_view line) { Line(line); });
}

void LogParser::Finish() {
    splitter_.Finish([this](std::string_view line) { Line(line); });
}

void LogParser::Line(std::string_view line) {
    if (++lineNumber_ <= kHeaderLines)
        return;
    const std::optional<Sample> sample =
        ParseDataLine(line, [this](std::string_view text, DateTime& time) { return ReadTime(text, time); });
    if (!sample)
        return;
    columns_.time.push_back(sample->time);
    columns_.curr.push_back(static_cast<double>(sample->curr));
    columns_.peak.push_back(static_cast<double>(sample->peak));
    columns_.load.push_back(static_cast<double>(sample->load));
}

bool LogParser::ReadTime(std::string_view text, DateTime& value) {
    // No locale writes a time this long: such a text is garbage, read once.
    constexpr std::size_t kLongestTime = 64;
    if (text.size() > kLongestTime)
        return timeParser_.Parse(text, value);
    if (text != lastTimeText_) {
        lastTimeValid_ = timeParser_.Parse(text, lastTime_);
        lastTimeText_.assign(text);
    }
    value = lastTime_;
    return lastTimeValid_;
}

LogFileReader::LogFileReader(const std::string& path) : file_(path), buffer_(new char[kStepBytes]) {
    // A log line is some 40 bytes: room for the rows up front saves copying
    // the columns over and over as they grow.
    const std::size_t expected = static_cast<std::size_t>(file_.Size() / 36);
    for (std::vector<double>* column : {&columns().time, &columns().curr, &columns().peak, &columns().load})
        column->reserve(expected);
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
    parser_.Append(helper_.columns());
    parser_.Feed(std::string_view(last, static_cast<std::size_t>(end - last)));
}

double LogFileReader::Progress() const {
    if (finished_)
        return 1.0;
    return file_.Size() == 0 ? 0.0 : std::min(1.0, static_cast<double>(done_) / static_cast<double>(file_.Size()));
}

LogColumns ReadLogFile(const std::string& path) {
    LogFileReader reader(path);
    while (reader.Step()) {
    }
    return std::move(reader.columns());
}

} // namespace vexilo
