#pragma once

#include "Gaps.h"
#include "QCustomPlotInternals.h"

#include <vector>

namespace vexilo::charts {

struct View3D;

// A line series that, in the 3D view, is drawn as a ribbon at its own depth
// slot: front to back in series order. In 2D it draws as a graph. In both,
// its line breaks where its points have a gap (chartrules::GapFinder's rule:
// a log continued days later), and a point alone between two gaps is a dot.
// It relies on two of QCPGraph's internals (QCustomPlotInternals.h).
class RibbonGraph : public QCPGraph {
    Q_OBJECT
public:
    RibbonGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const View3D* view);

    // Its slot among the shown series: [front, back) as fractions of the depth.
    void SetSlot(double front, double back) { front_ = front, back_ = back; }

    // The gaps follow the points: one added after all others, or all found
    // again after any other change.
    void PointAppended(double key);
    void FindGaps();
    // Line pixels with a break (a NaN point) at each gap wide enough to see.
    QVector<QPointF> WithGaps(const QVector<QPointF>& lines) const;

protected:
    void draw(QCPPainter* painter) override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
    QRect clipRect() const override;

private:
    struct Gap {
        double before, after; // the keys of the points on either side
    };

    const View3D* view_;
    double front_ = 0, back_ = 1;
    std::vector<Gap> gaps_;
    chartrules::GapFinder finder_;
    double lastKey_ = 0;
};

// The stretches of a line between its breaks (NaN points).
std::vector<QPolygonF> LineStretches(const QVector<QPointF>& lines);

} // namespace vexilo::charts
