#pragma once

#include <array>

namespace vexilo::recorder {

// Every status the recorder's commands exit with, besides a recorded
// command's own and 128+N after signal N. Scripts test these numbers, and
// --help, the man page and the README list them: they never change.
enum ExitStatus : int {
    kDone = 0,
    kFailed = 1,         // the watched process, a log or the picture failed
    kUsage = 2,          // a bad option, a measure this system lacks, or a name several processes have
    kMeasuresDiffer = 2, // report: a log counts another thing than its baseline
    kAboveLimit = 3,     // report: above --max-growth, --max-regress or --max-peak
    kCantTell = 4,       // report --max-growth: can't tell yet (too short, levelling off, too noisy)
    kCannotRun = 126,    // a command found but that cannot be run, as shells give it
    kNotFound = 127,     // a command not found
    kKilled = 128 + 9,   // a command killed, as shells give SIGKILL
};

// What each command can exit with, as its --help says.
inline constexpr std::array kRecordStatuses{kDone, kFailed, kUsage, kCannotRun, kNotFound};
inline constexpr std::array kReportStatuses{kDone, kFailed, kMeasuresDiffer, kAboveLimit, kCantTell};
inline constexpr std::array kPlotStatuses{kDone, kFailed, kUsage};

} // namespace vexilo::recorder
