#pragma once

#include "Paging.h"
#include "View3D.h"

#include <qcustomplot.h>

#include <QElapsedTimer>

#include <initializer_list>
#include <memory>
#include <vector>

class LineSeries;
class PageNavigator;

// A chart of values against wall-clock time, with a legend whose check boxes
// show and hide its series, and optional paging.
class TimeChart : public QCustomPlot {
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

    // Rotate and Depth drag the 3D view, and switch it on.
    void SetMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mouseMode_; }

    // The run's sampling interval in seconds (0 when none is known). It sizes
    // the live time axis' room ahead: a gap in the data (older samples, an
    // earlier run, a clock that went back) never does.
    void SetSamplingStep(double seconds) { samplingStep_ = seconds; }

    // Called by the series whenever their points or visibility change.
    void SeriesChanged();
    // Called by a series for each point a run adds; atEnd when it is the
    // latest in time.
    void PointAdded(bool atEnd);

    void SetView3D(bool enabled);
    const View3D& view3D() const { return view3D_; }

    // While one lives, the points added to the charts given wait for it to
    // end; then they are painted at once, if the screen is due an update,
    // rather than from an event: a run's sample costs one turn of the event
    // loop, not three.
    class PointBatch {
    public:
        explicit PointBatch(std::initializer_list<TimeChart*> charts);
        ~PointBatch();
        PointBatch(const PointBatch&) = delete;
        PointBatch& operator=(const PointBatch&) = delete;

    private:
        std::vector<TimeChart*> charts_;
    };

signals:
    void view3DChanged(bool enabled);
    // The X/Y under the mouse while the user drags on the plot.
    void dragValues(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetUpLook();
    void FitAxes();
    void FitRange(std::size_t first, std::size_t last);
    bool DataRanges(std::size_t first, std::size_t last, QCPRange& keys, QCPRange& values) const;
    bool GrowRanges(bool fresh);
    void CountChanged();
    void ScheduleNewSegments();
    void ShowSegmentsWhenDue(bool now);
    void ShowNewSegments(bool paintNow = false);
    bool FrameIsCurrent() const;
    // Draws each series' points that are not in the last frame, painting area.
    void DrawSegments(QCPPainter& painter, const QRect& area) const;
    void SetRanges(const QCPRange& keys, const QCPRange& values);
    void PlaceNavigator();
    void RequestReplot();
    void ToggleSeries(QCPAbstractLegendItem* item);
    void View3DChanged(); // margins for the depth, slots, a redraw

    std::vector<std::unique_ptr<LineSeries>> series_;
    Paging paging_;
    PageNavigator* navigator_;
    MouseMode mouseMode_ = MouseMode::Normal;
    bool followsData_ = true;
    double samplingStep_ = 0;
    bool empty_ = true;
    bool settingRange_ = false;
    bool replotWhenShown_ = false;
    View3D view3D_;
    QMargins flatMargins_;      // the plot's margins in 2D
    QPixmap flatBackground_;    // the plot's background in 2D; the back wall replaces it in 3D
    QPointF dragFrom_;
    QTimer* replotTimer_;
    QElapsedTimer sinceReplot_;
    // A run's new points are drawn as segments over the frame the chart drew
    // last, and put into that frame now and then. Per series: the points in
    // the frame, and the points on screen.
    std::vector<int> drawn_, shown_;
    QRect plotInside_, legendArea_;
    QRegion segmentClip_; // where segments may be drawn: inside the plot, not under the legend
    bool segmentsScheduled_ = false;
    int batches_ = 0; // PointBatch objects alive for this chart
    QTimer* segmentTimer_;
    QElapsedTimer sinceSegments_;
};
