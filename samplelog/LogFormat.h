#pragma once

#include "DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vexilo::samplelog {

// One line of the log: the time of the sample, the process's resident memory
// and its peak in KiB, and the system CPU load in percent.
struct Sample {
    basics::DateTime time = 0;
    std::int64_t curr = 0;
    std::int64_t peak = 0;
    std::int64_t load = 0;
};

// The log is plain text; fields are separated by runs of tabs and every line,
// the last one included, ends with CR LF. Existing logs rely on this layout.
inline constexpr std::string_view kHeaderLine1 = "time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU";
inline constexpr std::string_view kHeaderLine2 = "---";
inline constexpr std::string_view kLineEnd = "\r\n";

std::string LogHeader(); // both header lines, each with its line end

// "time\t\tcurr\t\tpeak\t\tload\r\n", the time in the locale's short date and
// long time.
std::string FormatDataLine(const Sample& sample);

} // namespace vexilo::samplelog
