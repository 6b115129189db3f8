#pragma once

#include <optional>

namespace vexilo::charts {

// How a time chart's axes follow its data, as plain arithmetic: keys are
// seconds on the chart's time axis, values the series' units.

struct Span {
    double lower = 0, upper = 0;
    double Size() const { return upper - lower; }
    bool Holds(const Span& inner) const { return inner.lower >= lower && inner.upper <= upper; }
    friend bool operator==(const Span&, const Span&) = default;
};

struct AxisSpans {
    Span keys, values;
    friend bool operator==(const AxisSpans&, const AxisSpans&) = default;
};

// The axes that show data exactly, with a margin above and below the values
// (and a second either side of a single time).
AxisSpans FittedAxes(const AxisSpans& data);

// While a run adds points the axes stay put as long as every point fits, so a
// new point costs one segment instead of a whole frame: nothing is returned.
// An axis a point leaves is fitted again with space ahead, and so are both
// when the chart was empty before this point (what it shows then is what it
// held before). The values get space only on the side a point left.
// samplingStep: the run's interval in seconds, 0 when none is known.
std::optional<AxisSpans> FollowingAxes(const AxisSpans& shown, const AxisSpans& data, bool chartWasEmpty,
                                       double samplingStep);

} // namespace vexilo::charts
