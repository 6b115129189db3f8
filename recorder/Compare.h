#pragma once

#include "Measure.h"
#include "Summary.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vexilo::recorder {

// The part of one log that report chose, as it read it.
struct LogFigures {
    std::string log;
    std::size_t read = 0;      // samples in the whole log
    std::uint64_t skipped = 0; // lines that are no sample
    LogMeasure measure;
    Summary summary; // of the part chosen
};

// How a run's memory compares with its baseline's, against a limit given as
// a percentage of the baseline's highest current memory.
struct Regression {
    double peakPercent = 0;        // the run's highest memory above the baseline's, in %
    double slopeExcessPerHour = 0; // the run's trend minus the baseline's slope, KiB an hour; 0 without one
    double slopeLimitPerHour = 0;  // the limit's share of the baseline's highest memory, an hour
    bool peakAbove = false;
    bool slopeAbove = false; // only when the run's trend fits

    bool above() const { return peakAbove || slopeAbove; }
};
Regression JudgeRegression(const Summary& baseline, const Summary& run, double percent);

// The two side by side with their differences, lines ending in "\n".
std::string FormatComparison(const LogFigures& baseline, const LogFigures& run);
// Why a run regressed, or that it did not: lines ending in "\n".
std::string FormatRegression(const Regression& regression, double percent);

// A log's figures as a JSON object, its members in the order the text gives
// them.
nlohmann::ordered_json FiguresJson(const LogFigures& figures);
nlohmann::ordered_json ComparisonJson(const LogFigures& baseline, const LogFigures& run,
                                      const std::optional<Regression>& regression);

} // namespace vexilo::recorder
