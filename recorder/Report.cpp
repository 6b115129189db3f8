#include "Report.h"

#include "AppError.h"
#include "LogFileReader.h"
#include "Measure.h"
#include "Record.h"
#include "Summary.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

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
class ChosenPartSink final : public SampleSink {
public:
    explicit ChosenPartSink(const ReportOptions& options) : options_(options) {}
    void Reserve(std::size_t) override {}
    void Append(std::span<const Sample> samples) override {
        for (const Sample& sample : samples) {
            if (read++ == 0)
                first_ = sample.time;
            const double since = (sample.time - first_) * 86400;
            if (since < options_.skipSeconds || (options_.untilSeconds && since > *options_.untilSeconds))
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
    const ReportOptions& options_;
    DateTime first_ = 0;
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

const char* StateName(TrendState state) {
    switch (state) {
    case TrendState::TooFewSamples:
        return "too_few_samples";
    case TrendState::TooShort:
        return "too_short";
    case TrendState::NoLineFits:
        return "no_line_fits";
    case TrendState::Fits:
        break;
    }
    return "fits";
}

// One log as a JSON object, its members in the order the text gives them.
std::string Json(const std::string& log, std::size_t read, std::uint64_t skipped, const LogMeasure& measure,
                 const Summary& s, bool above) {
    nlohmann::ordered_json json = {
        {"log", log},
        {"samples_read", read},
        {"lines_skipped", skipped},
        {"memory", MeasureWord(measure.memory)},
        {"children", measure.children},
        {"samples", s.samples},
        {"span_seconds", s.SpanSeconds()},
        {"memory_kib",
         {{"first", s.firstCurr}, {"last", s.lastCurr}, {"min", s.minCurr}, {"max", s.maxCurr}}},
        {"peak_kib", s.peak},
        {"cpu_percent", {{"mean", s.loadSum / static_cast<double>(s.samples)}, {"max", s.maxLoad}}},
    };
    const TrendFitResult fit = TrendFit(s.trend);
    nlohmann::ordered_json trend = {{"state", StateName(fit.state)}};
    if (fit.fits())
        trend["kib_per_hour"] = fit.line->slopePerHour;
    if (fit.line) {
        trend["r2"] = fit.line->r2;
        trend["points"] = fit.line->points;
        trend["span_seconds"] = fit.line->spanSeconds;
    }
    json["trend"] = trend;
    json["above_limit"] = above;
    // A log's name is bytes, not always UTF-8: what is not shows as U+FFFD.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Which of two statuses a run of several logs ends with.
int Worse(int a, int b) {
    for (const int status : {kFailed, kGrowthAboveLimit, kTooLittleData})
        if (a == status || b == status)
            return status;
    return 0;
}

std::string Plural(std::uint64_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The line that says how the limit judged a log.
std::string Verdict(const TrendFitResult& fit, double limit, bool above) {
    const std::string limitText = FormatRate(limit);
    if (fit.tooLittleData())
        return "too little data to hold against the limit of " + limitText;
    if (!fit.fits())
        return "no straight line fits: not held against the limit of " + limitText;
    return (above ? "above the limit of " : "within the limit of ") + limitText;
}

} // namespace

int Report(const ReportOptions& options) {
    int status = 0;
    for (const std::string& log : options.logs) {
        ChosenPartSink sink(options);
        std::uint64_t lines = 0;
        try {
            LogFileReader reader(log, sink);
            while (reader.Step()) {
            }
            lines = reader.lines();
        } catch (const AppError& error) {
            std::cerr << "vexilo-record: " << error.what() << "\n";
            status = Worse(status, kFailed);
            continue;
        }
        const std::uint64_t skipped = lines - std::min<std::uint64_t>(lines, 2) - sink.read - sink.notes;
        const Summary& s = sink.summary;
        if (s.samples == 0) {
            std::cerr << "vexilo-record: " << log << ": no samples"
                      << (sink.read > 0 ? " in the part chosen" : "") << "\n";
            status = Worse(status, kFailed);
            continue;
        }
        if (sink.parts.size() > 1) {
            std::cerr << "vexilo-record: " << MixedMeasures(log, sink.parts) << "\n";
            status = Worse(status, kFailed);
            continue;
        }
        const LogMeasure& measure = sink.parts.front().measure;
        const TrendFitResult fit = TrendFit(s.trend);
        const bool above =
            options.maxGrowthPerHour && fit.fits() && fit.line->slopePerHour > *options.maxGrowthPerHour;
        if (above)
            status = Worse(status, kGrowthAboveLimit);
        else if (options.maxGrowthPerHour && fit.tooLittleData())
            status = Worse(status, kTooLittleData);
        if (options.json) {
            std::cout << Json(log, sink.read, skipped, measure, s, above) << "\n";
            continue;
        }
        std::cout << log << ": " << Plural(sink.read, "sample") << " read, " << Plural(skipped, "line")
                  << " skipped\n"
                  << "measured: " << DescribeMeasure(measure) << "\n"
                  << FormatSummary(s, measure.plain() ? PeakKind::Kernel : PeakKind::HighestSeen);
        if (options.maxGrowthPerHour)
            std::cout << Verdict(fit, *options.maxGrowthPerHour, above) << "\n";
    }
    return status;
}

} // namespace vexilo::recorder
