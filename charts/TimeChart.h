#pragma once

#include "LiveAxes.h"
#include "LivePlot.h"
#include "Paging.h"
#include "View3D.h"

#include <memory>
#include <vector>

namespace vexilo::charts {

class LineSeries;
class PageNavigator;

// A chart of values against wall-clock time, with a legend whose check boxes
// show and hide its series, optional paging and an oblique 3D view. Its code
// is split by job: the look (TimeChartLook.cpp), the axes (TimeChartAxes.cpp),
// paging (TimeChartPaging.cpp), the 3D view (TimeChart3D.cpp); drawing a
// run's points is LivePlot's.
class TimeChart : public LivePlot {
    Q_OBJECT
public:
    enum class MouseMode { Normal, Move, Zoom, Rotate, Depth };

    explicit TimeChart(QWidget* parent = nullptr);
    ~TimeChart() override;

    LineSeries* AddLineSeries(const QString& title, const QPen& pen, bool active);
    const std::vector<std::unique_ptr<LineSeries>>& Series() const { return series_; }

    // 0 shows every point; otherwise pages of that many points.
    void SetMaxPointsPerPage(std::size_t points);
    const Paging& paging() const { return paging_; }
    void SetPage(std::size_t page);
    PageNavigator* pageNavigator() const { return navigator_; }

    // Both axes follow the data again after the user zoomed or moved them.
    void AutoAxis();
    bool FollowsData() const { return followsData_; }
    // The run's sampling interval in seconds (0 when none is known). It sizes
    // the live time axis' space ahead: a gap in the data (older samples, an
    // earlier run, a clock that went back) never does.
    void SetSamplingStep(double seconds) { samplingStep_ = seconds; }

    // Rotate and Depth drag the 3D view, and switch it on.
    void SetMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mouseMode_; }

    void SetView3D(bool enabled);
    const View3D& view3D() const { return view3D_; }

signals:
    void view3DChanged(bool enabled);
    // The X/Y under the mouse while the user drags on the plot.
    void dragValues(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What a series tells its chart.
    void SeriesChanged();        // its points or visibility
    void PointAdded(bool atEnd); // a point a run added; atEnd when it is the latest in time

    void SetUpLook();
    // An empty chart's time axis would count from 1970: no labels then.
    void ShowTimeLabels(bool shown);
    // Axes
    void FitAxes();
    void FitRange(std::size_t first, std::size_t last);
    bool DataRanges(std::size_t first, std::size_t last, AxisSpans& shownData) const;
    bool FollowNewPoint(bool chartWasEmpty);
    void SetRanges(const AxisSpans& axes);
    // Paging
    void CountChanged();
    void PlaceNavigator();
    // 3D
    void View3DChanged(); // margins for the depth, slots, a redraw
    void DragView3D(const QPointF& moved);

    void ToggleSeries(QCPAbstractLegendItem* item);

    std::vector<std::unique_ptr<LineSeries>> series_;
    Paging paging_;
    PageNavigator* navigator_;
    MouseMode mouseMode_ = MouseMode::Normal;
    bool followsData_ = true;
    bool settingRange_ = false;
    double samplingStep_ = 0;
    bool empty_ = true;
    View3D view3D_;
    QMargins flatMargins_;   // the plot's margins in 2D
    QPixmap flatBackground_; // the plot's background in 2D; the back wall replaces it in 3D
    QPointF dragFrom_;
};

} // namespace vexilo::charts
