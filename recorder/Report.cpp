#include "Report.h"

#include "AppError.h"
#include "Compare.h"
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

// Which of two statuses a run of several logs ends with.
int Worse(int a, int b) {
    for (const int status : {kFailed, kMeasuresDiffer, kGrowthAboveLimit, kTooLittleData})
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

// Reads the part of a log chosen; says why not and gives none when it has no
// samples there, cannot be read, or mixes two measures.
std::optional<LogFigures> ReadPart(const std::string& log, const ReportOptions& options) {
    ChosenPartSink sink(options);
    std::uint64_t lines = 0;
    try {
        LogFileReader reader(log, sink);
        while (reader.Step()) {
        }
        lines = reader.lines();
    } catch (const AppError& error) {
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

// The limits every log is held against, compared or not: the status, and
// what it says in text and in JSON.
int Judge(const LogFigures& figures, const ReportOptions& options, std::string& said,
          nlohmann::ordered_json& json) {
    int status = 0;
    const Summary& s = figures.summary;
    const TrendFitResult fit = TrendFit(s.trend);
    bool aboveGrowth = false;
    if (options.maxGrowthPerHour) {
        aboveGrowth = fit.fits() && fit.line->slopePerHour > *options.maxGrowthPerHour;
        status = aboveGrowth ? kGrowthAboveLimit : fit.tooLittleData() ? kTooLittleData : 0;
        said += Verdict(fit, *options.maxGrowthPerHour, aboveGrowth) + "\n";
    }
    json["above_limit"] = aboveGrowth;
    if (options.maxPeakKiB) {
        const bool above = static_cast<double>(s.maxCurr) > *options.maxPeakKiB;
        status = Worse(status, above ? kGrowthAboveLimit : 0);
        said += (above ? "above the peak limit of " : "within the peak limit of ") +
                FormatSize(*options.maxPeakKiB) + "\n";
        json["above_peak_limit"] = above;
    }
    return status;
}

void PrintFigures(const LogFigures& f) {
    std::cout << f.log << ": " << Plural(f.read, "sample") << " read, " << Plural(f.skipped, "line")
              << " skipped\n"
              << "measured: " << DescribeMeasure(f.measure) << "\n"
              << FormatSummary(f.summary, f.measure.plain() ? PeakKind::Kernel : PeakKind::HighestSeen);
}

// One run beside the baseline; the status of --max-regress.
int Compare(const LogFigures& baseline, const LogFigures& run, const ReportOptions& options,
            std::string& said, nlohmann::ordered_json& json) {
    std::optional<Regression> regression;
    if (options.maxRegressPercent) {
        regression = JudgeRegression(baseline.summary, run.summary, *options.maxRegressPercent);
        said += FormatRegression(*regression, *options.maxRegressPercent);
    }
    json = ComparisonJson(baseline, run, regression);
    if (!options.json)
        std::cout << FormatComparison(baseline, run);
    return regression && regression->above() ? kGrowthAboveLimit : 0;
}

} // namespace

int Report(const ReportOptions& options) {
    std::optional<LogFigures> baseline;
    if (options.baseline) {
        baseline = ReadPart(*options.baseline, options);
        if (!baseline)
            return kFailed;
    }
    int status = 0;
    for (const std::string& log : options.logs) {
        const std::optional<LogFigures> figures = ReadPart(log, options);
        if (!figures) {
            status = Worse(status, kFailed);
            continue;
        }
        if (baseline && baseline->measure != figures->measure) {
            std::cerr << "vexilo-record: " << log << " counts " << DescribeMeasure(figures->measure) << ", "
                      << baseline->log << " " << DescribeMeasure(baseline->measure) << ": not compared\n";
            status = Worse(status, kMeasuresDiffer);
            continue;
        }
        std::string said;
        nlohmann::ordered_json json;
        if (baseline) {
            status = Worse(status, Compare(*baseline, *figures, options, said, json));
        } else {
            json = FiguresJson(*figures);
            if (!options.json)
                PrintFigures(*figures);
        }
        status = Worse(status, Judge(*figures, options, said, json));
        // A log's name is bytes, not always UTF-8: what is not shows as U+FFFD.
        if (options.json)
            std::cout << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        else
            std::cout << said;
    }
    return status;
}

} // namespace vexilo::recorder
