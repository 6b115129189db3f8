#include "LineSeries.h"

#include "ChartTime.h"
#include "TimeChart.h"

#include <qcustomplot.h>

#include <algorithm>

LineSeries::LineSeries(TimeChart* chart, QCPGraph* graph) : chart_(chart), graph_(graph) {}

void LineSeries::Grow(double y) {
    if (graph_->data()->size() == 1) {
        minValue_ = maxValue_ = y;
        return;
    }
    minValue_ = std::min(minValue_, y);
    maxValue_ = std::max(maxValue_, y);
}

void LineSeries::AddXY(vexilo::DateTime x, double y) {
    graph_->addData(ChartKey(x), y);
    Grow(y);
    chart_->SeriesChanged();
}

void LineSeries::Clear() {
    graph_->data()->clear();
    chart_->SeriesChanged();
}

void LineSeries::SetPoints(const std::vector<double>& keys, const std::vector<double>& values, bool sorted) {
    const std::size_t count = std::min(keys.size(), values.size());
    {
        // Filled from one copy, then written in place: the library's
        // constructor is out of line, a call per point on millions of points.
        QVector<QCPGraphData> points(static_cast<qsizetype>(count), QCPGraphData(0, 0));
        QCPGraphData* point = points.data();
        for (std::size_t i = 0; i < count; ++i)
            point[i].key = keys[i], point[i].value = values[i];
        graph_->data()->clear(); // the old points go before the copy is made
        graph_->data()->set(points, sorted);
    }
    if (count > 0) {
        const auto [low, high] = std::minmax_element(values.begin(), values.begin() + count);
        minValue_ = *low;
        maxValue_ = *high;
    }
    chart_->SeriesChanged();
}

std::size_t LineSeries::Count() const {
    return static_cast<std::size_t>(graph_->data()->size());
}

QString LineSeries::Title() const {
    return graph_->name();
}

bool LineSeries::Active() const {
    return graph_->visible();
}

void LineSeries::SetActive(bool active) {
    graph_->setVisible(active);
    chart_->SeriesChanged();
}

bool LineSeries::ValueRange(double& lower, double& upper) const {
    if (graph_->data()->isEmpty())
        return false;
    lower = minValue_;
    upper = maxValue_;
    return true;
}
