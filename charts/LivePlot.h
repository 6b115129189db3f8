#pragma once

#include "QCustomPlotInternals.h"
#include "RibbonGraph.h"

#include <QElapsedTimer>

#include <initializer_list>
#include <vector>

namespace vexilo::charts {

// A plot that stays light while a run adds points: whole frames at most 25
// times a second, and between them a run's new points drawn as segments over
// the frame drawn last (a whole frame costs about 11 ms at a million points,
// a segment next to nothing).
//
// It relies on QCustomPlot's internals: QCustomPlotInternals.h lists them.
class LivePlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit LivePlot(QWidget* parent = nullptr);

    // While one lives, the points added to the plots given wait for it to
    // end; then they are painted at once, if the screen is due an update,
    // rather than from an event: a run's sample costs one turn of the event
    // loop, not three.
    class PointBatch {
    public:
        explicit PointBatch(std::initializer_list<LivePlot*> plots);
        ~PointBatch();
        PointBatch(const PointBatch&) = delete;
        PointBatch& operator=(const PointBatch&) = delete;

    private:
        std::vector<LivePlot*> plots_;
    };

    // Whether points added or a frame asked for still wait for the screen.
    bool UpdatePending() const;
    // Whether new points would reach the screen at once: the limit on
    // screen updates has passed since the last ones did.
    bool SegmentsDue() const;

protected:
    // A graph whose new points are drawn as segments.
    void AddLiveGraph(RibbonGraph* graph);
    // A whole frame, as soon as the limit allows; a plot not shown is drawn
    // when it is shown.
    void RequestReplot();
    // The points added since the last frame, as segments.
    void ScheduleNewSegments();

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowSegmentsWhenDue(bool now);
    void ShowNewSegments(bool paintNow = false);
    bool FrameIsCurrent() const;
    // Draws each graph's points that are not in the last frame, painting area.
    void DrawSegments(QCPPainter& painter, const QRect& area) const;

    QTimer* replotTimer_;
    QElapsedTimer sinceReplot_;
    bool replotWhenShown_ = false;
    // Per graph: the points in the last frame, and the points on screen.
    std::vector<RibbonGraph*> graphs_;
    std::vector<int> inFrame_, onScreen_;
    QRect plotInside_, legendArea_;
    QRegion segmentClip_; // where segments may be drawn: inside the plot, not under the legend
    bool segmentsScheduled_ = false;
    int batches_ = 0; // PointBatch objects alive for this plot
    QTimer* segmentTimer_;
    QElapsedTimer sinceSegments_;
};

} // namespace vexilo::charts
