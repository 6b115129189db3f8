#pragma once

#include "ExitStatus.h"
#include "Measure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

struct RecordOptions {
    std::optional<std::uint32_t> pid;
    std::optional<std::string> name;
    std::vector<std::string> command;
    int intervalMs = 1000;
    std::string output;         // empty: vexilo-PID-YYYYmmdd-HHMMSS.log here
    double durationSeconds = 0; // 0: no limit
    bool quiet = false;
    LogMeasure measure;        // --memory and --children
    double lingerSeconds = 10; // with children: how long a started command's tree may outlive it
    std::string metrics;       // --metrics: the address to serve /metrics at, none when empty
    std::string label;         // --label: a name for the series, none when empty
    // --kill-after: how long a started command may take to end once the
    // recorder asked it to stop before it is killed. Not given: the default
    // after -d or a failed log, and no bound after a stop request passed on.
    std::optional<double> killAfterSeconds;
};

constexpr double kDefaultKillAfterSeconds = 10;

// Records until the process or the command ends, the duration is over or a
// stop is requested; the exit status (ExitStatus.h), or the command's.
int Record(const RecordOptions& options);

} // namespace vexilo::recorder
