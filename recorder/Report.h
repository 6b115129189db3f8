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

constexpr int kGrowthAboveLimit = 3;
constexpr int kTooLittleData = 4; // for --max-growth: too few samples, or too short a span

// Prints each log's figures over the part chosen; the exit status: 0, or for
// the worst log, in this order: 1 (a log that cannot be read or has no
// samples there), 3 (memory grows faster than the limit on a line that
// fits), 4 (too little data to hold against the limit).
int Report(const ReportOptions& options);

} // namespace vexilo::recorder
