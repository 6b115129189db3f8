#pragma once

#include "DateTime.h"
#include "RibbonGraph.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <qcustomplot.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace vexilo::charts {

class LogPoints;

// A series' points built apart from it, with their value range.
struct SeriesPoints {
    QVector<QCPGraphData> points;
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();

    void Reserve(std::size_t count) { points.reserve(points.size() + static_cast<qsizetype>(count)); }
    void Append(double key, double value) {
        points.emplace_back(key, value);
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

// One line of a time chart: the series operations the run and the log
// loading use, so they never touch the chart library itself.
class LineSeries {
public:
    // What the series tells its chart.
    struct Listener {
        std::function<void()> changed;              // its points or visibility
        std::function<void(bool atEnd)> pointAdded; // by AddXY; atEnd when it is the latest in time
    };
    LineSeries(RibbonGraph* graph, Listener listener);

    // Adds a point at the end; X must not go back in time for a fast add, but
    // an older X is still put in its place.
    void AddXY(basics::DateTime x, double y);
    void Clear();
    // Replaces every point at once. keys are chart keys (see ChartTime.h);
    // sorted says whether they are already ascending.
    void SetPoints(const std::vector<double>& keys, const std::vector<double>& values, bool sorted);

    struct Point {
        double key = 0, value = 0;
    };
    std::size_t Count() const;
    Point At(std::size_t index) const; // in key order
    QString Title() const;
    QColor Colour() const;
    bool Active() const;
    void SetActive(bool active);

    // Smallest and largest Y over all points; false when there are none.
    bool ValueRange(double& lower, double& upper) const;

private:
    // These two stay friends on purpose. TimeChart made the graph and owns
    // it with the legend and the axes that read its points, so it reaches
    // the graph directly; SetSeriesFromLog hands over points built as the
    // log was read, in the library's own form, which only a move avoids
    // copying (a day's log is millions of points). Everyone else sees the operations above.
    friend class TimeChart;
    friend void SetSeriesFromLog(LogPoints&& log, LineSeries* curr, LineSeries* peak, LineSeries* load);

    void SetPoints(SeriesPoints&& points, bool sorted);
    RibbonGraph* graph() const { return graph_; }
    void UpdateValueRange(double y); // with a point just added

    RibbonGraph* graph_;
    Listener listener_;
    double minValue_ = 0;
    double maxValue_ = 0;
};

} // namespace vexilo::charts
