#pragma once

#include "ExitStatus.h"
#include "LogPart.h"

#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

struct ReportOptions {
    std::vector<std::string> logs;
    LogPart part;
    std::optional<double> maxGrowthPerHour;  // KiB an hour
    std::optional<std::string> baseline;     // each log is compared with it
    std::optional<double> maxRegressPercent; // of the baseline's highest memory
    std::optional<double> maxPeakKiB;
    bool json = false;
    bool byMark = false; // a row for each phase, from one mark to the next, over the whole log
};

// Prints each log's figures over the part chosen, or beside the baseline's;
// the exit status: 0, or for the worst log, in this order: 1 (a log that
// cannot be read or has no samples there), 2 (a log counts another thing
// than the baseline), 3 (above a limit: memory grows faster than
// --max-growth on a line that fits, regressed beyond --max-regress, or a
// peak above --max-peak), 4 (too little data to hold against --max-growth).
int Report(const ReportOptions& options);
// The status of two logs' reports together: the first of 1, 2, 3, 4 that
// either has, else 0.
int CombinedStatus(int a, int b);

} // namespace vexilo::recorder
