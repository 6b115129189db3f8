#pragma once

#include "DateTime.h"

#include <QString>
#include <QVector>
#include <qcustomplot.h>

#include <cstddef>
#include <vector>

class TimeChart;

// A series' points built apart from it, so that several can be built at once.
struct SeriesPoints {
    QVector<QCPGraphData> points;
    double min = 0, max = 0;
};
SeriesPoints MakeSeriesPoints(const std::vector<double>& keys, const std::vector<double>& values);

// One line of a time chart: the series operations the run and the log
// loading use, so they never touch the chart library itself.
class LineSeries {
public:
    LineSeries(TimeChart* chart, QCPGraph* graph);

    // Adds a point at the end; X must not go back in time for a fast add, but
    // an older X is still put in its place.
    void AddXY(vexilo::DateTime x, double y);
    void Clear();
    // Replaces every point at once. keys are chart keys (see ChartTime.h);
    // sorted says whether they are already ascending.
    void SetPoints(const std::vector<double>& keys, const std::vector<double>& values, bool sorted);
    void SetPoints(SeriesPoints&& points, bool sorted);

    std::size_t Count() const;
    QString Title() const;
    bool Active() const;
    void SetActive(bool active);

    // Smallest and largest Y over all points; false when there are none.
    bool ValueRange(double& lower, double& upper) const;
    QCPGraph* graph() const { return graph_; }

private:
    void Grow(double y);

    TimeChart* chart_;
    QCPGraph* graph_;
    double minValue_ = 0;
    double maxValue_ = 0;
};

// A log's columns handed to their series. times are date-time numbers. The
// points are built on two threads, and each column is released as soon as
// its points are built, which keeps the peak low.
struct SeriesColumn {
    LineSeries* series;
    std::vector<double> values;
};
void SetSeriesFromLog(std::vector<double> times, std::vector<SeriesColumn> columns);
