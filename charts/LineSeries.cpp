/*
 * Adapts a RibbonGraph to the series operations used by runs and by log loading. Dates become
 * chart keys, and each change is reported through the Listener: pointAdded for a single add and
 * changed for anything else. The running minimum and maximum are kept as points arrive, so
 * ValueRange never has to scan the data. The graph's gap data is updated incrementally for a point
 * added at the end and recomputed in full for every other change.
 */
#include "LineSeries.h"

#include "ChartTime.h"

#include <qcustomplot.h>

#include <algorithm>
#include <utility>

namespace vexilo::charts {

LineSeries::LineSeries(RibbonGraph* graph, Listener listener)
    : graph_(graph), listener_(std::move(listener)) {}

// Called after addData, so a size of 1 means this is the first point; the range restarts from it
// and drops any values left from before a Clear.
void LineSeries::UpdateValueRange(double y) {
    if (graph_->data()->size() == 1) {
        minValue_ = maxValue_ = y;
        return;
    }
    minValue_ = std::min(minValue_, y);
    maxValue_ = std::max(maxValue_, y);
}

void LineSeries::AddXY(basics::DateTime x, double y) {
    const double key = ChartKey(x);
    const QCPGraphDataContainer& points = *graph_->data(); // a shared pointer by value: take it once
    // A key equal to the last one still counts as at the end: with a last key of 100, a new key of
    // 100 gives atEnd true.
    const bool atEnd = points.isEmpty() || key >= (points.constEnd() - 1)->key;
    graph_->addData(key, y);
    if (atEnd)
        graph_->PointAppended(key);
    else
        graph_->FindGaps();
    UpdateValueRange(y);
    listener_.pointAdded(atEnd);
}

void LineSeries::Clear() {
    // The minimum and maximum are left as they were: ValueRange reports false while the series is
    // empty, and the next added point resets them.
    graph_->data()->clear();
    graph_->FindGaps();
    listener_.changed();
}

namespace {
SeriesPoints MakeSeriesPoints(const std::vector<double>& keys, const std::vector<double>& values) {
    // Only pairs are kept: 5 keys with 3 values give 3 points.
    const std::size_t count = std::min(keys.size(), values.size());
    SeriesPoints made;
    made.Reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        made.Append(keys[i], values[i]);
    return made;
}
} // namespace

void LineSeries::SetPoints(const std::vector<double>& keys, const std::vector<double>& values, bool sorted) {
    graph_->data()->clear(); // the old points go before the new ones are made
    SetPoints(MakeSeriesPoints(keys, values), sorted);
}

void LineSeries::SetPoints(SeriesPoints&& points, bool sorted) {
    const bool any = !points.points.isEmpty();
    // The exchange moves the points into the container and leaves the argument empty; when sorted
    // is false, the container sorts them.
    graph_->data()->set(std::exchange(points.points, {}), sorted);
    graph_->FindGaps();
    // With no points, the old minimum and maximum stay, but ValueRange returns false for an empty
    // series anyway.
    if (any) {
        minValue_ = points.min;
        maxValue_ = points.max;
    }
    listener_.changed();
}

std::size_t LineSeries::Count() const {
    return static_cast<std::size_t>(graph_->data()->size());
}

LineSeries::Point LineSeries::At(std::size_t index) const {
    // index must be below Count(); it is not checked here.
    const auto point = graph_->data()->at(static_cast<int>(index));
    return {point->key, point->value};
}

QColor LineSeries::Colour() const {
    return graph_->pen().color();
}

QString LineSeries::Title() const {
    return graph_->name();
}

bool LineSeries::Active() const {
    return graph_->visible();
}

void LineSeries::SetActive(bool active) {
    graph_->setVisible(active);
    listener_.changed();
}

bool LineSeries::ValueRange(double& lower, double& upper) const {
    if (graph_->data()->isEmpty())
        return false;
    lower = minValue_;
    upper = maxValue_;
    return true;
}

} // namespace vexilo::charts
