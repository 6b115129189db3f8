#pragma once

#include <qcustomplot.h>

namespace vexilo::charts {

struct View3D;

// The walls of the 3D view: the back wall with the plot's gradient, and the
// left wall and the floor. Draws nothing in 2D.
class Walls3D : public QCPLayerable {
    Q_OBJECT
public:
    Walls3D(QCustomPlot* plot, const View3D* view);

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    const View3D* view_;
};

} // namespace vexilo::charts
