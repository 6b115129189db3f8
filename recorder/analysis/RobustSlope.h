#pragma once

#include "Envelope.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vexilo::recorder {

// The Theil-Sen slope of points (the median of the slopes between every
// pair) and Sen's (1968) distribution-free confidence interval for it, from
// Kendall's S. One point far off moves it little, unlike least squares.
struct RobustSlope {
    double kibPerHour = 0;
    double lowKibPerHour = 0; // the interval's bounds, at the confidence asked
    double highKibPerHour = 0;
    std::size_t points = 0;
};

// Each point's distance above a line of that slope through the origin,
// KiB: what is left of the points once the slope is taken out.
std::vector<double> Residuals(const std::vector<Envelope::Point>& points, double kibPerHour);

// z: the normal quantile of the confidence (1.96 for 95%, two-sided). None
// for fewer than three points or all at one time.
std::optional<RobustSlope> FitRobustSlope(const std::vector<Envelope::Point>& points, double z);

} // namespace vexilo::recorder
