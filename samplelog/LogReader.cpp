#include "LogReader.h"

#include "LogLine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <utility>

namespace vexilo {
namespace {
// A step's bytes stay in the cache while they are parsed.
constexpr std::size_t kStepBytes = 256 << 10;
constexpr std::uint64_t kHeaderLines = 2;
constexpr std::uint64_t kWorthSharing = 1 << 20;
// A data line is some 40 bytes: a little less, so the room kept is enough.
constexpr std::uint64_t kLineBytes = 36;
constexpr std::size_t kBatch = 4096; // samples: 128 KiB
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

std::unique_ptr<SampleSink> LogColumns::Beside(std::size_t) {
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
    const auto onLine = [this](std::string_view line, const std::uint64_t* tabs) { Line(line, tabs); };
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        if (splitter_.AtLineStart() && lineNumber_ >= kHeaderLines)
            at = QuickLines(at, end);
        // What the quick way leaves goes a line at a time the general way:
        // the header, long lines, the text's last bytes, and the rest of a
        // line the last text began.
        if (at != end)
            at = splitter_.FeedLine(at, end, onLine);
    }
    Flush();
}

const char* LogParser::QuickLines(const char* at, const char* end) {
    if constexpr (!detail::kBlocks)
        return at;
    // A line that ends in the 64 bytes from its start, with the byte after
    // its end there too (an LF after a CR goes with it).
    constexpr int kLongest = 62;
    while (end - at >= 64) {
        const detail::Block block = detail::ScanBlock(at);
        const int length = std::countr_zero(block.ends);
        if (length > kLongest)
            break;
        QuickLine(at, static_cast<std::size_t>(length), block.tabs & ((std::uint64_t{1} << length) - 1));
        at += length + 1;
        if (at[-1] == '\r' && *at == '\n')
            ++at;
    }
    return at;
}

namespace {
// A field of a line that lies in 64 readable bytes, as ParseStrictInt reads it.
[[gnu::always_inline]] inline std::int64_t ReadField(const char* line, std::size_t start, std::size_t end) {
    std::int64_t value;
    if (start + 8 <= 64 && ParseFewDigits(line + start, end - start, value))
        return value;
    return ParseStrictInt(std::string_view(line + start, end - start)).value_or(0);
}
} // namespace

// Line for a line of under 64 bytes with 64 bytes readable from its start,
// whose tabs are known: the same sample, by the same rules, in fewer steps.
[[gnu::always_inline]] inline void LogParser::QuickLine(const char* line, std::size_t length, std::uint64_t tabs) {
    ++lineNumber_;
    // Fields as SplitDataLine finds them: each up to a tab, the next one
    // after that tab's run. Fewer than three tabs leave a field empty, and
    // an empty time, curr or peak gives no sample.
    std::size_t starts[4] = {0}, ends[3];
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t ahead = tabs >> starts[i];
        if (ahead == 0)
            return;
        ends[i] = starts[i] + static_cast<std::size_t>(std::countr_zero(ahead));
        starts[i + 1] = ends[i] + static_cast<std::size_t>(std::countr_one(tabs >> ends[i]));
    }
    Sample& sample = batch_[batched_];
    sample.curr = ReadField(line, starts[1], ends[1]);
    sample.peak = ReadField(line, starts[2], ends[2]);
    if (sample.curr == 0 || sample.peak == 0)
        return;
    const std::size_t timeSize = ends[0];
    constexpr std::size_t kCompared = 32;
    if (timeSize != lastTimeSize_ || timeSize > kCompared ||
        !detail::SamePrefix(line, lastTimeText_, timeSize)) {
        // A new time text. The whole 64 bytes are kept, the size says how
        // many of them count: one fixed copy is cheaper than a call.
        static_assert(sizeof lastTimeText_ == 64);
        std::memcpy(lastTimeText_, line, sizeof lastTimeText_);
        lastTimeSize_ = timeSize;
        lastTimeValid_ = timeParser_.Parse(std::string_view(line, timeSize), lastTime_);
    }
    if (!lastTimeValid_ || WholeDays(lastTime_) == 0)
        return;
    sample.time = lastTime_;
    sample.load = ReadField(line, starts[3], length);
    if (++batched_ == kBatch)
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
    if (text.size() > sizeof lastTimeText_)
        return timeParser_.Parse(text, value);
    if (text.size() != lastTimeSize_ || text != std::string_view(lastTimeText_, lastTimeSize_)) {
        lastTimeValid_ = timeParser_.Parse(text, lastTime_);
        std::copy(text.begin(), text.end(), lastTimeText_);
        lastTimeSize_ = text.size();
    }
    value = lastTime_;
    return lastTimeValid_;
}

LogFileReader::LogFileReader(const std::string& path, SampleSink& sink)
    : file_(path), sink_(sink), parser_(sink), buffer_(new char[kStepBytes]) {
    // Room for the samples up front saves copying them over and over as
    // they grow.
    sink_.Expect(static_cast<std::size_t>(file_.Size() / kLineBytes));
}

LogFileReader::~LogFileReader() {
    stop_ = true;
}

bool LogFileReader::Step() {
    if (finished_)
        return false;
    if (done_ < shareEnd_) {
        const std::uint64_t wanted = std::min<std::uint64_t>(kStepBytes, shareEnd_ - done_);
        const std::size_t read = file_.ReadAt(done_, buffer_.get(), static_cast<std::size_t>(wanted));
        if (read > 0) {
            const bool first = done_ == 0;
            done_ += read;
            parser_.Feed(std::string_view(buffer_.get(), read));
            if (first)
                ShareTheRest();
            if (done_ == shareEnd_)
                parser_.Finish();
            return true;
        }
        shareEnd_ = done_; // the end of the file, or of a file grown shorter
        parser_.Finish();
    }
    if (second_.valid() && TakeSecondShare())
        return true;
    finished_ = true;
    return false;
}

void LogFileReader::ShareTheRest() {
    // Once the header is behind, the rest is cut in two at a line start; the
    // second share's lines are then data lines too. That thread first counts
    // the lines before its share, which costs it about a tenth of parsing
    // them: this one takes a little more than half.
    constexpr std::uint64_t kFirstShare = 55; // percent
    if (parser_.lines() < kHeaderLines || file_.Size() < done_ + kWorthSharing)
        return;
    const std::uint64_t middle = LineStartAfter(done_ + (file_.Size() - done_) * kFirstShare / 100);
    if (middle == 0)
        return;
    shareEnd_ = middle;
    second_ = std::async(std::launch::async, [this, middle] {
        try {
            ReadSecondShare(middle);
        } catch (...) {
            HandOver(nullptr);
            throw;
        }
    });
}

// Just after the first LF from offset on, where a line surely starts; 0 when
// there is none in the next step's worth of bytes.
std::uint64_t LogFileReader::LineStartAfter(std::uint64_t offset) {
    const std::size_t read = file_.ReadAt(offset, buffer_.get(), kStepBytes);
    const auto* found = static_cast<const char*>(std::memchr(buffer_.get(), '\n', read));
    return found ? offset + static_cast<std::uint64_t>(found - buffer_.get()) + 1 : 0;
}

void LogFileReader::ReadSecondShare(std::uint64_t from) {
    const std::unique_ptr<char[]> buffer(new char[kStepBytes]);
    // Every data line before this share gives at most one sample: where
    // their count ends, this share's samples can go straight away.
    const std::uint64_t lines = LinesBefore(from, buffer.get());
    std::unique_ptr<SampleSink> share =
        sink_.Beside(static_cast<std::size_t>(lines - std::min(lines, kHeaderLines)));
    LogParser parser(*share, false);
    std::uint64_t at = from;
    while (!stop_) {
        const std::size_t read = file_.ReadAt(at, buffer.get(), kStepBytes);
        if (read == 0)
            break;
        at += read;
        secondDone_ += read;
        parser.Feed(std::string_view(buffer.get(), read));
    }
    parser.Finish();
    HandOver(std::move(share));
}

// The LFs before offset: the lines there, but for any a lone CR ends.
std::uint64_t LogFileReader::LinesBefore(std::uint64_t offset, char* buffer) {
    std::uint64_t lines = 0;
    for (std::uint64_t at = 0; at < offset && !stop_;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kStepBytes, offset - at));
        const std::size_t read = file_.ReadAt(at, buffer, wanted);
        if (read == 0)
            break;
        lines += detail::CountLineFeeds(buffer, buffer + read);
        at += read;
    }
    return lines;
}

// The second share's samples once it has been read; none when that failed.
void LogFileReader::HandOver(std::unique_ptr<SampleSink> share) {
    {
        const std::lock_guard lock(shareMutex_);
        share_ = std::move(share);
        secondEnded_ = true;
    }
    shareReady_.notify_one();
}

// Takes the second share once it is in: false then, true while it is still
// being read. Waits a little at a time, so a caller showing progress stays
// live.
bool LogFileReader::TakeSecondShare() {
    constexpr std::chrono::milliseconds kWait{50};
    std::unique_ptr<SampleSink> share;
    {
        std::unique_lock lock(shareMutex_);
        if (!shareReady_.wait_for(lock, kWait, [this] { return secondEnded_; }))
            return true;
        share = std::move(share_);
    }
    second_.get(); // what failed there fails here
    sink_.Absorb(*share);
    return false;
}

double LogFileReader::Progress() const {
    if (finished_)
        return 1.0;
    // Until the second share has been taken in, a little short of whole.
    constexpr double kAlmost = 0.999;
    const double total = static_cast<double>(file_.Size());
    const double done = static_cast<double>(done_ + secondDone_);
    return total == 0 ? 0.0 : std::min(kAlmost, done / total);
}

LogColumns ReadLogFile(const std::string& path) {
    LogColumns columns;
    LogFileReader reader(path, columns);
    while (reader.Step()) {
    }
    return columns;
}

} // namespace vexilo
