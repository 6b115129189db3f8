#pragma once

#include "DateTime.h"

namespace vexilo::charts {

// The charts' X keys are seconds. A date-time number becomes the seconds of
// its wall-clock time counted as if it were UTC, and the axis shows it in UTC:
// the labels then show the local time exactly as sampled or logged, with no
// shift across daylight-saving changes.
constexpr double kUnixEpochDateTime = 25569.0; // 1970-01-01 as a date-time number

inline double ChartKey(basics::DateTime time) {
    return (time - kUnixEpochDateTime) * basics::kSecondsPerDay;
}

inline basics::DateTime DateTimeFromChartKey(double key) {
    return key / basics::kSecondsPerDay + kUnixEpochDateTime;
}

} // namespace vexilo::charts
