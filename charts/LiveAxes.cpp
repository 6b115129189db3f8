#include "LiveAxes.h"

#include <algorithm>
#include <cmath>

namespace vexilo::charts {

namespace {

constexpr double kValueMargin = 0.05; // of the value span, above and below
// A live chart's axes grow by a quarter of what they show, and the time axis
// by at least 60 sampling steps (a minute at one sample a second) and half a
// minute, each time a point leaves them: a run's start is calm to watch, and
// each growth redraws the whole chart.
constexpr double kSpaceAhead = 0.25;
constexpr double kStepsAhead = 60;
constexpr double kSecondsAhead = 30;

Span WithKeyMargin(Span keys) {
    if (keys.Size() <= 0)
        keys = {keys.lower - 1, keys.upper + 1};
    return keys;
}

Span WithValueMargin(const Span& values) {
    const double margin = values.Size() > 0 ? values.Size() * kValueMargin
                                            : std::max(1.0, std::abs(values.lower) * kValueMargin);
    return {values.lower - margin, values.upper + margin};
}

} // namespace

AxisSpans FittedAxes(const AxisSpans& data) {
    return {WithKeyMargin(data.keys), WithValueMargin(data.values)};
}

std::optional<AxisSpans> FollowingAxes(const AxisSpans& shown, const AxisSpans& data, bool chartWasEmpty,
                                       double samplingStep) {
    const bool keysFit = !chartWasEmpty && shown.keys.Holds(data.keys);
    const bool valuesFit = !chartWasEmpty && shown.values.Holds(data.values);
    if (keysFit && valuesFit)
        return std::nullopt;
    AxisSpans axes = shown;
    if (!keysFit) {
        axes.keys = WithKeyMargin(data.keys);
        axes.keys.upper +=
            std::max({kSpaceAhead * data.keys.Size(), kStepsAhead * samplingStep, kSecondsAhead});
    }
    if (!valuesFit) {
        const Span fitted = WithValueMargin(data.values);
        const double space = kSpaceAhead * fitted.Size();
        axes.values = {fitted.lower - (chartWasEmpty || data.values.lower < shown.values.lower ? space : 0),
                       fitted.upper + (chartWasEmpty || data.values.upper > shown.values.upper ? space : 0)};
    }
    return axes;
}

} // namespace vexilo::charts
