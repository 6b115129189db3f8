#include "ChosenPart.h"

#include "AppError.h"
#include "LogFileReader.h"

#include <algorithm>
#include <iostream>

namespace vexilo::recorder {
namespace {

// A stretch of a log's samples that count the same thing.
struct Part {
    LogMeasure measure;
    double fromSeconds = 0; // its first sample chosen, from the log's first sample
};

// The samples of the part of a log chosen, summed up as they are read, and
// what they measure: the window's measure until a recorder's line names
// another.
class ChosenPartSink final : public samplelog::SampleSink {
public:
    ChosenPartSink(const PartChoice& choice, samplelog::SampleSink* everySample)
        : choice_(choice), everySample_(everySample) {}
    void Reserve(std::size_t count) override {
        if (everySample_)
            everySample_->Reserve(count);
    }
    void Append(std::span<const samplelog::Sample> samples) override {
        if (everySample_)
            everySample_->Append(samples);
        for (const samplelog::Sample& sample : samples) {
            if (read++ == 0)
                first_ = sample.time;
            const double since = (sample.time - first_) * 86400;
            if (since < choice_.skipSeconds || (choice_.untilSeconds && since > *choice_.untilSeconds))
                continue;
            if (parts.empty() || parts.back().measure != measure_)
                parts.push_back({measure_, since});
            summary.Add(sample, sample.time * 86400);
        }
    }
    void Note(std::string_view line) override {
        ++notes;
        if (const auto measure = ParseMeasureLine(line))
            measure_ = *measure;
    }

    std::size_t read = 0, notes = 0;
    Summary summary;
    std::vector<Part> parts; // of the samples chosen

private:
    const PartChoice& choice_;
    samplelog::SampleSink* everySample_;
    basics::DateTime first_ = 0;
    LogMeasure measure_;
};

// Samples of two measures make no one trend: which part counts what, so a
// part can be chosen.
std::string MixedMeasures(const std::string& log, const std::vector<Part>& parts) {
    std::string text = log + ": its samples count different things, and one trend across them would mean "
                             "nothing:";
    for (const Part& part : parts)
        text += "\n  from " + FormatDuration(part.fromSeconds) + ": " + DescribeMeasure(part.measure);
    return text + "\nchoose one part with --skip and --until";
}

} // namespace

std::optional<LogFigures> ReadPart(const std::string& log, const PartChoice& choice,
                                   samplelog::SampleSink* everySample) {
    ChosenPartSink sink(choice, everySample);
    std::uint64_t lines = 0;
    try {
        samplelog::LogFileReader reader(log, sink);
        while (reader.Step()) {
        }
        lines = reader.lines();
    } catch (const basics::AppError& error) {
        std::cerr << "vexilo-record: " << error.what() << "\n";
        return std::nullopt;
    }
    if (sink.summary.samples == 0) {
        std::cerr << "vexilo-record: " << log << ": no samples"
                  << (sink.read > 0 ? " in the part chosen" : "") << "\n";
        return std::nullopt;
    }
    if (sink.parts.size() > 1) {
        std::cerr << "vexilo-record: " << MixedMeasures(log, sink.parts) << "\n";
        return std::nullopt;
    }
    const std::uint64_t skipped = lines - std::min<std::uint64_t>(lines, 2) - sink.read - sink.notes;
    return LogFigures{log, sink.read, skipped, sink.parts.front().measure, sink.summary};
}

} // namespace vexilo::recorder
