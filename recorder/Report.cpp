#include "Report.h"

#include "AppError.h"
#include "LogFileReader.h"
#include "Record.h"
#include "Summary.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace vexilo::recorder {
namespace {

// The samples of a log's chosen stretch, summed up as they are read.
class StretchSink final : public SampleSink {
public:
    explicit StretchSink(const ReportOptions& options) : options_(options) {}
    void Reserve(std::size_t) override {}
    void Append(std::span<const Sample> samples) override {
        for (const Sample& sample : samples) {
            if (read++ == 0)
                first_ = sample.time;
            const double since = (sample.time - first_) * 86400;
            if (since >= options_.skipSeconds && (!options_.untilSeconds || since <= *options_.untilSeconds))
                summary.Add(sample);
        }
    }

    std::size_t read = 0;
    Summary summary;

private:
    const ReportOptions& options_;
    DateTime first_ = 0;
};

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Json(const std::string& log, std::size_t read, std::uint64_t skipped, const Summary& s,
                 bool over) {
    std::string json =
        "{\"log\": " + JsonString(log) + ", \"samples_read\": " + std::to_string(read) +
        ", \"lines_skipped\": " + std::to_string(skipped) + ", \"samples\": " + std::to_string(s.samples) +
        ", \"span_seconds\": " + Number(s.SpanSeconds()) +
        ", \"memory_kib\": {\"first\": " + std::to_string(s.firstCurr) +
        ", \"last\": " + std::to_string(s.lastCurr) + ", \"min\": " + std::to_string(s.minCurr) +
        ", \"max\": " + std::to_string(s.maxCurr) + "}, \"peak_kib\": " + std::to_string(s.peak) +
        ", \"cpu_percent\": {\"mean\": " + Number(s.loadSum / static_cast<double>(s.samples)) +
        ", \"max\": " + std::to_string(s.maxLoad) + "}, \"trend\": ";
    if (const auto line = s.trend.Fit())
        json += "{\"kib_per_hour\": " + Number(line->slopePerHour) + ", \"r2\": " + Number(line->r2) +
                ", \"points\": " + std::to_string(line->points) + "}";
    else
        json += "null";
    return json + ", \"above_limit\": " + (over ? "true" : "false") + "}";
}

} // namespace

int Report(const ReportOptions& options) {
    int status = 0;
    for (const std::string& log : options.logs) {
        StretchSink sink(options);
        std::uint64_t lines = 0;
        try {
            LogFileReader reader(log, sink);
            while (reader.Step()) {
            }
            lines = reader.lines();
        } catch (const AppError& error) {
            std::cerr << "vexilo-record: " << error.what() << "\n";
            status = kFailed; // before a verdict on growth
            continue;
        }
        const std::uint64_t skipped = lines - std::min<std::uint64_t>(lines, 2) - sink.read;
        const Summary& s = sink.summary;
        if (s.samples == 0) {
            std::cerr << "vexilo-record: " << log << ": no samples"
                      << (sink.read > 0 ? " in the stretch chosen" : "") << "\n";
            status = kFailed;
            continue;
        }
        const auto line = s.trend.Fit();
        const bool over = options.maxGrowthPerHour && line && line->r2 >= kFitThreshold &&
                          line->slopePerHour > *options.maxGrowthPerHour;
        if (over && status == 0)
            status = kGrowthAboveLimit;
        if (options.json) {
            std::cout << Json(log, sink.read, skipped, s, over) << "\n";
            continue;
        }
        std::cout << log << ": " << sink.read << " samples read, " << skipped << " lines skipped\n"
                  << FormatSummary(s);
        if (!options.maxGrowthPerHour)
            continue;
        const std::string limit = FormatRate(*options.maxGrowthPerHour);
        if (!line || line->r2 < kFitThreshold)
            std::cout << "no straight line fits: not held against the limit of " << limit << "\n";
        else
            std::cout << (over ? "above the limit of " : "within the limit of ") << limit << "\n";
    }
    return status;
}

} // namespace vexilo::recorder
