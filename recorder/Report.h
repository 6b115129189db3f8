#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

struct ReportOptions {
    std::vector<std::string> logs;
    double skipSeconds = 0;                 // from each log's first sample
    std::optional<double> untilSeconds;     // likewise
    std::optional<double> maxGrowthPerHour; // KiB an hour
    bool json = false;
};

// A straight line fits when it explains at least this share of the spread
// of the memory values (R²); only then is its slope held against the limit.
constexpr double kFitThreshold = 0.5;
constexpr int kGrowthAboveLimit = 3;

// Prints each log's figures over the stretch; the exit status: 0, 1 (a log
// that cannot be read or has no samples there), or 3 (a log whose memory
// grows faster than the limit, on a line that fits).
int Report(const ReportOptions& options);

} // namespace vexilo::recorder
