#pragma once

#include <cstddef>
#include <optional>

namespace vexilo {

// A least-squares line of memory against time, kept up to date sample by
// sample at constant cost. Times are taken as offsets from the first sample:
// date-time numbers are days since 1899, and their squares would lose the
// precision a slope needs.
class Trend {
public:
    // time: a date-time number (days); value: KiB.
    void Add(double time, double value);
    std::size_t count() const { return count_; }

    struct Line {
        double slopePerHour = 0; // KiB an hour
        double intercept = 0;    // KiB at the first sample's time
        double r2 = 0;           // how much of the values' spread the line explains, 0..1
        std::size_t points = 0;
        double spanHours = 0;
    };
    // None for fewer than two samples, or all at one time: no trend there.
    std::optional<Line> Fit() const;

private:
    std::size_t count_ = 0;
    double firstTime_ = 0;
    double minHours_ = 0, maxHours_ = 0;
    // Means and co-moments of hours and values (Welford's updates, which
    // keep their precision over millions of samples).
    double meanX_ = 0, meanY_ = 0, cxx_ = 0, cxy_ = 0, cyy_ = 0;
};

} // namespace vexilo
