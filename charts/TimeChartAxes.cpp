#include "LineSeries.h"
#include "TimeChart.h"

#include <algorithm>

// How the axes follow the data: fitted exactly when points are set, and
// with room to grow while a run adds them.

namespace {

constexpr double kValueMargin = 0.05; // of the value span, above and below
// A live chart's axes grow by a quarter of what they show, and the time axis
// by at least 60 sampling steps (a minute at one sample a second) and half a
// minute, each time a point leaves them: a run's start is calm to watch, and
// each growth redraws the whole chart.
constexpr double kRoomToGrow = 0.25;
constexpr double kStepsToGrow = 60;
constexpr double kSecondsToGrow = 30;

QCPRange WithKeyMargin(QCPRange keys) {
    if (keys.size() <= 0)
        keys = QCPRange(keys.lower - 1, keys.upper + 1);
    return keys;
}

QCPRange WithValueMargin(const QCPRange& values) {
    const double margin = values.size() > 0 ? values.size() * kValueMargin
                                            : std::max(1.0, std::abs(values.lower) * kValueMargin);
    return QCPRange(values.lower - margin, values.upper + margin);
}

bool Holds(const QCPRange& outer, const QCPRange& inner) {
    return inner.lower >= outer.lower && inner.upper <= outer.upper;
}

void Extend(QCPRange& range, bool& any, double lower, double upper) {
    if (!any) {
        range = QCPRange(lower, upper);
        any = true;
        return;
    }
    range.lower = std::min(range.lower, lower);
    range.upper = std::max(range.upper, upper);
}

} // namespace

void TimeChart::AutoAxis() {
    followsData_ = true;
    FitAxes();
    RequestReplot();
}

void TimeChart::FitAxes() {
    const auto [first, last] = paging_.Range();
    FitRange(first, last);
}

void TimeChart::FitRange(std::size_t first, std::size_t last) {
    QCPRange keys, values;
    if (!DataRanges(first, last, keys, values))
        return; // nothing shown: the axes stay where they are
    SetRanges(WithKeyMargin(keys), WithValueMargin(values));
}

// The keys and values the shown series have from point first to last; false
// when no shown series has any.
bool TimeChart::DataRanges(std::size_t first, std::size_t last, QCPRange& keys, QCPRange& values) const {
    bool anyKeys = false, anyValues = false;
    const bool everyPoint = !paging_.Enabled();
    for (const auto& series : series_) {
        if (!series->Active() || series->Count() <= first)
            continue;
        const QSharedPointer<QCPGraphDataContainer> points = series->graph()->data();
        const std::size_t end = std::min(last, series->Count());
        Extend(keys, anyKeys, points->at(static_cast<int>(first))->key,
               points->at(static_cast<int>(end - 1))->key);
        double lower = 0, upper = 0;
        if (everyPoint) {
            series->ValueRange(lower, upper); // kept up to date as points arrive
        } else {
            lower = upper = points->at(static_cast<int>(first))->value;
            for (std::size_t i = first; i < end; ++i) {
                lower = std::min(lower, points->at(static_cast<int>(i))->value);
                upper = std::max(upper, points->at(static_cast<int>(i))->value);
            }
        }
        Extend(values, anyValues, lower, upper);
    }
    return anyKeys;
}

// While a run adds points the axes stay put as long as every point fits, so
// that a new point costs one segment instead of a whole frame. An axis a
// point leaves is fitted again with room to grow, and so are both when
// `fresh`; true when one was.
bool TimeChart::GrowRanges(bool fresh) {
    const auto [first, last] = paging_.Range();
    QCPRange keys, values;
    if (!DataRanges(first, last, keys, values))
        return false;
    QCPRange shownKeys = xAxis->range(), shownValues = yAxis->range();
    const bool keysFit = !fresh && Holds(shownKeys, keys), valuesFit = !fresh && Holds(shownValues, values);
    if (keysFit && valuesFit)
        return false;
    if (!keysFit) {
        shownKeys = WithKeyMargin(keys);
        shownKeys.upper +=
            std::max({kRoomToGrow * keys.size(), kStepsToGrow * samplingStep_, kSecondsToGrow});
    }
    if (!valuesFit) {
        const QCPRange fitted = WithValueMargin(values);
        const double room = kRoomToGrow * fitted.size();
        shownValues = QCPRange(fitted.lower - (fresh || values.lower < shownValues.lower ? room : 0),
                               fitted.upper + (fresh || values.upper > shownValues.upper ? room : 0));
    }
    SetRanges(shownKeys, shownValues);
    return true;
}

void TimeChart::SetRanges(const QCPRange& keys, const QCPRange& values) {
    settingRange_ = true;
    xAxis->setRange(keys);
    yAxis->setRange(values);
    settingRange_ = false;
}
