/*
 * Reads one log through a sink that sums up only the chosen stretch of samples while following,
 * from the log's "#" lines, changes of measure, restarts, process runs and OOM kills. ReadLogPart
 * runs the reader to the end, then checks in turn for a log that could not be read, no samples in
 * the part, and more than one measure in it; only a log that passes all three gives LogFigures.
 * Each failure is worded for the user.
 */
#include "LogPart.h"

#include "AppError.h"
#include "LocaleTime.h"
#include "LogFileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vexilo::recorder {
namespace {

// A stretch of a log's samples that count the same thing.
struct MeasureStretch {
    LogMeasure measure;
    double fromSeconds = 0; // its first sample chosen, from the log's first sample
};

// The samples of the part of a log chosen, summed up as they are read, and
// what they measure: the window's measure until a recorder's line names
// another.
class LogPartSink final : public samplelog::SampleSink {
public:
    LogPartSink(const LogPart& part, samplelog::SampleSink* everySample)
        : part_(part), everySample_(everySample) {}
    void Reserve(std::size_t count) override {
        if (everySample_)
            everySample_->Reserve(count);
    }
    void Append(std::span<const samplelog::Sample> samples) override {
        if (everySample_)
            everySample_->Append(samples);
        // runs and everySample see every sample, the summary only the chosen ones, so process runs
        // cover the whole log.
        runs.Append(samples);
        for (const samplelog::Sample& sample : samples) {
            if (read++ == 0)
                first_ = sample.time;
            const double since = (sample.time - first_) * basics::kSecondsPerDay;
            // With skipSeconds 60 and untilSeconds 600, a sample 30 s in is dropped, one at 600 s
            // is kept and one at 601 s dropped.
            if (since < part_.skipSeconds || (part_.untilSeconds && since > *part_.untilSeconds))
                continue;
            // A stretch starts on the first chosen sample and wherever the measure in force
            // differs from the last stretch's; a measure line with no chosen sample after it makes
            // no stretch.
            if (parts.empty() || parts.back().measure != measure_)
                parts.push_back({measure_, since});
            // The summary gets the sample's own time in seconds, not the offset used for choosing.
            summary.Add(sample, sample.time * basics::kSecondsPerDay);
        }
    }
    void Note(std::string_view line) override {
        if (everySample_)
            everySample_->Note(line);
        // Every "#" line is counted, so ReadLogPart can tell which lines were neither sample nor
        // note.
        ++notes;
        runs.Note(line);
        // The checks stop at the first match, and only a restart of the Follows kind resets the
        // summary; other restart lines change nothing here.
        if (const auto measure = ParseMeasureLine(line))
            measure_ = *measure;
        else if (auto kill = ParseOomKillLine(line))
            oomKills.push_back(std::move(*kill));
        else if (const auto restart = ParseRestartLine(line);
                 restart && std::holds_alternative<Follows>(*restart))
            summary.Restart(); // another process's memory: judged anew
    }

    std::size_t read = 0, notes = 0;
    Summary summary;
    ProcessRunSplitter runs;
    std::vector<OomKill> oomKills;
    std::vector<MeasureStretch> parts; // of the samples chosen

private:
    // Held by reference: the LogPart must outlive the sink, as it does in ReadLogPart.
    const LogPart& part_;
    samplelog::SampleSink* everySample_;
    basics::DateTime first_ = 0;
    // Default-constructed, so samples before any measure line count under that default.
    LogMeasure measure_;
};

// Samples of two measures make no one trend: which part counts what, so a
// part can be chosen.
std::string MixedMeasures(const std::string& log, const std::vector<MeasureStretch>& parts) {
    std::string text = log + ": its samples count different things, and one trend across them would mean "
                             "nothing:";
    for (const MeasureStretch& part : parts)
        text += "\n  from " + FormatDuration(part.fromSeconds) + ": " + DescribeMeasure(part.measure);
    return text + "\nchoose one part with --skip and --until";
}

// Why a log cannot be read, in the user's words.
std::string WhyNotRead(const std::string& log) {
    std::error_code error;
    // With an error code, status does not throw; a missing file comes back as not_found.
    const std::filesystem::file_status status = std::filesystem::status(log, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "a folder, not a file";
    // Cleared so that a fopen that fails without setting errno falls to the general wording.
    errno = 0;
    if (std::FILE* file = std::fopen(log.c_str(), "rb")) {
        std::fclose(file);
        return "it opens, but cannot be read";
    }
    return errno != 0 ? std::strerror(errno) : "it cannot be opened";
}

// Why a log that could be read gave no sample.
std::string WhyNoSamples(const std::string& log, const samplelog::LogParser& parser, std::size_t read) {
    // Checked in order: samples read but none chosen point at the part; then no header; then times
    // the locale could not read, which can leave a whole log without samples.
    if (read > 0)
        return log + ": no samples in the part chosen";
    if (!parser.hasHeader())
        return log + " is not a Vexilo log: its first line is not the log's header";
    if (parser.unreadTimes() == 0)
        return log + ": no samples";
    const std::string& time = parser.firstUnreadTime();
    const std::uint64_t lines = parser.unreadTimes();
    std::string text = log + ": no samples: " + std::to_string(lines) +
                       (lines == 1 ? " line holds a time that does" : " lines hold times that do") +
                       " not read in this locale (" + samplelog::TimeLocaleName() + "), such as \"" + time +
                       "\"";
    if (const std::optional<std::string> locale = samplelog::LocaleThatReads(time))
        return text + ", which reads in " + *locale + ": run the command with LC_ALL=" + *locale;
    return text + "; read the log under the locale it was written in (LC_ALL=...)";
}

} // namespace

OrFailure<LogFigures> ReadLogPart(const std::string& log, const LogPart& part,
                                  samplelog::SampleSink* everySample) {
    LogPartSink sink(part, everySample);
    std::optional<samplelog::LogFileReader> reader;
    try {
        // Both the constructor and Step may throw, so both sit in the try; the optional lets the
        // reader outlive it for parser() and lines() below.
        reader.emplace(log, sink);
        while (reader->Step()) {
        }
    } catch (const basics::AppError& error) {
        return Failure{std::string(error.what()) + ": " + WhyNotRead(log)};
    }
    if (sink.summary.samples == 0)
        return Failure{WhyNoSamples(log, reader->parser(), sink.read)};
    // parts is never empty here, since each chosen sample starts or joins a stretch, so front()
    // below has an element.
    if (sink.parts.size() > 1)
        return Failure{MixedMeasures(log, sink.parts)};
    const std::uint64_t lines = reader->lines();
    // Two lines, or all if there are fewer, are left out besides samples and notes: 100 lines with
    // 90 samples and 6 notes give 2 skipped.
    const std::uint64_t skipped = lines - std::min<std::uint64_t>(lines, 2) - sink.read - sink.notes;
    return LogFigures{log,          sink.read,
                      skipped,      sink.parts.front().measure,
                      sink.summary, sink.runs.followed() ? sink.runs.runs() : std::vector<ProcessRun>{},
                      sink.oomKills};
}

} // namespace vexilo::recorder
