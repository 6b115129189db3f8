#pragma once

#include "LineSplitter.h"
#include "LocaleTimeParser.h"
#include "LogFile.h"
#include "LogFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo {

// Where the samples of a log go as it is read, a batch at a time, in file
// order.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    // A hint: about this many samples are coming in all.
    virtual void Expect(std::size_t samples) = 0;
    virtual void Take(std::span<const Sample> samples) = 0;
    // An empty sink of the same kind, for the share of a log another thread
    // reads while this one goes on taking samples. before: how many samples
    // come ahead of that share's at most, by a count that can be off. May be
    // called on that thread.
    virtual std::unique_ptr<SampleSink> Beside(std::size_t before) = 0;
    // The share's samples then follow this one's (beside is left empty).
    virtual void Absorb(SampleSink& beside) = 0;
};

// The samples of a log, a column per value, in file order.
struct LogColumns final : SampleSink {
    std::vector<double> time; // date-time numbers
    std::vector<double> curr, peak, load;
    std::size_t size() const { return time.size(); }

    void Expect(std::size_t samples) override;
    void Take(std::span<const Sample> samples) override;
    std::unique_ptr<SampleSink> Beside(std::size_t before) override;
    void Absorb(SampleSink& beside) override;
};

// Turns log text into samples as it arrives: lines 1 and 2 are never looked
// at, and every further line that gives a sample adds one to the sink.
class LogParser {
public:
    // Reads times in the locale in force now. A parser that is handed lines
    // from the middle of a log is told not to skip any.
    explicit LogParser(SampleSink& sink, bool skipHeader = true);

    // The samples of the whole lines in text reach the sink before it returns.
    void Feed(std::string_view text);
    void Finish();
    std::uint64_t lines() const { return lineNumber_; }

private:
    const char* QuickLines(const char* at, const char* end);
    void QuickLine(const char* line, std::size_t length, std::uint64_t tabs);
    void Line(std::string_view line, const std::uint64_t* tabs);
    bool ReadTime(std::string_view text, DateTime& value);
    void Flush();

    SampleSink& sink_;
    LocaleTimeParser timeParser_;
    // Lines logged less than a second apart share their time text: the last
    // one read is kept with its result. No locale writes a time longer than
    // this; a longer text is garbage, read each time.
    char lastTimeText_[64] = {};
    std::size_t lastTimeSize_ = sizeof lastTimeText_ + 1; // none yet
    DateTime lastTime_ = 0;
    bool lastTimeValid_ = false;
    LineSplitter splitter_;
    // Samples are gathered here and handed on in batches small enough to
    // stay in the cache.
    std::unique_ptr<Sample[]> batch_;
    std::size_t batched_ = 0;
    std::uint64_t lineNumber_;
};

// Reads a log file in steps, so a caller can show progress and stop early.
// A long log is read in two shares at once: this thread reads the first, a
// second thread the rest.
class LogFileReader {
public:
    // Fails with "Cannot open file". The samples go to sink.
    LogFileReader(const std::string& path, SampleSink& sink);
    ~LogFileReader(); // stops the second thread and waits for it

    // Reads and parses about one step's worth; false once the whole file is
    // in. Fails with "Cannot open file" when the file cannot be read.
    bool Step();
    double Progress() const; // 0..1; 1 once Step has returned false

private:
    void ShareTheRest();
    std::uint64_t LineStartAfter(std::uint64_t offset);
    void ReadSecondShare(std::uint64_t from);
    std::uint64_t LinesBefore(std::uint64_t offset, char* buffer);
    void HandOver(std::unique_ptr<SampleSink> share);
    bool TakeSecondShare();

    InputFile file_;
    SampleSink& sink_;
    LogParser parser_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t done_ = 0;
    std::uint64_t shareEnd_ = UINT64_MAX; // where this thread stops reading
    bool finished_ = false;
    // The second share, from a line start to the end of the file, is read on
    // another thread into a sink of its own, which this thread takes once
    // both shares are in.
    std::mutex shareMutex_;
    std::condition_variable shareReady_;
    std::unique_ptr<SampleSink> share_;
    bool secondEnded_ = false;
    std::atomic<std::uint64_t> secondDone_{0};
    std::atomic<bool> stop_{false};
    std::future<void> second_; // last: waited for before the rest is destroyed
};

// The whole file at once.
LogColumns ReadLogFile(const std::string& path);

} // namespace vexilo
