/*
 * Fits the chart's axes to the keys and values of its active series over the points the current
 * page shows. FitAxes and FollowNewPoint both gather those spans through DataRanges; FitAxes
 * applies FittedAxes' result, while FollowNewPoint also hands FollowingAxes the current ranges and
 * applies only a result it returns. SetRanges raises settingRange_ around its changes, so the
 * chart's rangeChanged handlers can tell them from the user's.
 */
#include "LineSeries.h"
#include "LiveAxes.h"
#include "TimeChart.h"

#include <algorithm>

namespace vexilo::charts {

namespace {

QCPRange ToRange(const Span& span) {
    return QCPRange(span.lower, span.upper);
}

Span ToSpan(const QCPRange& range) {
    return {range.lower, range.upper};
}

// The first call takes the span whole, since it holds no data yet; later calls widen it, so {2, 5}
// extended by (1, 4) gives {1, 5}.
void Extend(Span& span, bool& any, double lower, double upper) {
    if (!any) {
        span = {lower, upper};
        any = true;
        return;
    }
    span.lower = std::min(span.lower, lower);
    span.upper = std::max(span.upper, upper);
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
    AxisSpans shownData;
    if (!DataRanges(first, last, shownData))
        return; // nothing shown: the axes stay where they are
    SetRanges(FittedAxes(shownData));
}

// The keys and values the shown series have from point first to last; false
// when no shown series has any.
bool TimeChart::DataRanges(std::size_t first, std::size_t last, AxisSpans& shownData) const {
    bool anyKeys = false, anyValues = false;
    const bool everyPoint = !paging_.Enabled();
    for (const auto& series : series_) {
        // Hidden series, and those with no point at index first, add nothing: with first at 100, a
        // series of 80 points is skipped.
        if (!series->Active() || series->Count() <= first)
            continue;
        const QSharedPointer<QCPGraphDataContainer> points = series->graph()->data();
        const std::size_t end = std::min(last, series->Count());
        Extend(shownData.keys, anyKeys, points->at(static_cast<int>(first))->key,
               points->at(static_cast<int>(end - 1))->key);
        double lower = 0, upper = 0;
        // Without paging every point is shown, so the series' own range serves; a page scans only
        // its own points.
        if (everyPoint) {
            series->ValueRange(lower, upper); // kept up to date as points arrive
        } else {
            lower = upper = points->at(static_cast<int>(first))->value;
            for (std::size_t i = first; i < end; ++i) {
                lower = std::min(lower, points->at(static_cast<int>(i))->value);
                upper = std::max(upper, points->at(static_cast<int>(i))->value);
            }
        }
        Extend(shownData.values, anyValues, lower, upper);
    }
    // Keys and values are extended together, so anyKeys alone decides.
    return anyKeys;
}

// The axes of a chart that follows a run's data (LiveAxes.h); true when they
// moved.
bool TimeChart::FollowNewPoint(bool chartWasEmpty) {
    const auto [first, last] = paging_.Range();
    AxisSpans shownData;
    if (!DataRanges(first, last, shownData))
        return false;
    const std::optional<AxisSpans> axes = FollowingAxes({ToSpan(xAxis->range()), ToSpan(yAxis->range())},
                                                        shownData, chartWasEmpty, samplingStep_);
    if (axes)
        SetRanges(*axes);
    return axes.has_value();
}

void TimeChart::SetRanges(const AxisSpans& axes) {
    settingRange_ = true;
    xAxis->setRange(ToRange(axes.keys));
    yAxis->setRange(ToRange(axes.values));
    settingRange_ = false;
}

} // namespace vexilo::charts
