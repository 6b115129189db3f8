#pragma once

#include "LogPart.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexilo::recorder {

// How a run's memory compares with its baseline's, against a limit given as
// a percentage of the baseline's highest current memory.
struct Regression {
    double peakPercent = 0;        // the run's highest memory above the baseline's, in %
    double slopeExcessPerHour = 0; // the run's rate minus the baseline's, KiB an hour; 0 unless growing
    double slopeLimitPerHour = 0;  // the limit's share of the baseline's highest memory, an hour
    bool peakAbove = false;
    bool slopeAbove = false; // only when the run is growing, by its rate's lower bound

    bool above() const { return peakAbove || slopeAbove; }
};
Regression JudgeRegression(const Summary& baseline, const Summary& run, double percent);
// How much faster the run's memory grows than the baseline's, KiB an hour:
// only when the run's verdict is growing, against the baseline's rate as
// its verdict measured it, growing or not (a flat baseline's is near 0).
std::optional<double> TrendChange(const Summary& baseline, const Summary& run);

// The two side by side with their differences, lines ending in "\n".
std::string FormatComparison(const LogFigures& baseline, const LogFigures& run);
// Why a run regressed, or that it did not: lines ending in "\n".
std::string FormatRegression(const Regression& regression, double percent);

} // namespace vexilo::recorder
