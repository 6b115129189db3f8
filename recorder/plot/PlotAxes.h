#pragma once

#include <string>
#include <vector>

namespace vexilo::recorder {

struct Tick {
    double value;
    std::string label; // may hold a line feed: two lines
};

// A memory axis in one unit chosen from the data (KiB, MiB or GiB), from a
// round value at or below the lowest to one at or above the highest.
struct SizeAxis {
    std::string unit;
    double low = 0, high = 0; // KiB
    std::vector<Tick> ticks;  // values in KiB, labels in the unit
};
SizeAxis MakeSizeAxis(double lowKiB, double highKiB);

// Time ticks on round steps (1 s up to a week). On the clock: values are
// date-times (days), each labelled with its time over its date as the log's
// locale writes them. Elapsed: seconds since a log's first sample, labelled
// "0", "30s", "5m", "1h 30m", "2d".
std::vector<Tick> ClockTicks(double lowDays, double highDays);
std::vector<Tick> ElapsedTicks(double lowSeconds, double highSeconds);

} // namespace vexilo::recorder
