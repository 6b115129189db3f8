#pragma once

#include <qcustomplot.h>

struct View3D;

// A line series that, in the 3D view, is drawn as a ribbon at its own depth
// slot: front to back in series order. In 2D it draws exactly as a graph.
class RibbonGraph : public QCPGraph {
    Q_OBJECT
public:
    RibbonGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const View3D* view);

    // Its slot among the shown series: [front, back) as fractions of the depth.
    void SetSlot(double front, double back) { front_ = front, back_ = back; }

protected:
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    const View3D* view_;
    double front_ = 0, back_ = 1;
};
