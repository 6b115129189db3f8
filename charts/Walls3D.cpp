/*
 * Draws the 3D view's walls on the layer named background. The left wall and the floor are
 * quadrilaterals that join the axis rect to a copy of it shifted by the view's offsets. The back
 * wall, that shifted copy, is then filled with a fade from light grey at its top to white at its
 * bottom.
 */
#include "Walls3D.h"

#include "View3D.h"

namespace vexilo::charts {

namespace {
const QColor kSideWall(255, 255, 224);
const QColor kLight(234, 234, 234);
} // namespace

Walls3D::Walls3D(QCustomPlot* plot, const View3D* view)
    : QCPLayerable(plot, QStringLiteral("background")), view_(view) {}

void Walls3D::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

void Walls3D::draw(QCPPainter* painter) {
    // Without this return, the offsets would be zero and the back-wall gradient would be painted
    // straight over the 2D plot area.
    if (!view_->enabled)
        return;
    const QRectF front = parentPlot()->axisRect()->rect();
    // The depth is taken from the whole viewport's width, not the axis rect's: 800 px at 10% gives
    // 80 px before the angles scale it.
    const double width = parentPlot()->viewport().width();
    const QPointF shift(view_->OffsetX(width), view_->OffsetY(width));
    const QRectF back = front.translated(shift);
    painter->setPen(QPen(QColor(64, 64, 64)));
    painter->setBrush(kSideWall);
    painter->drawPolygon(QPolygonF({front.topLeft(), back.topLeft(), back.bottomLeft(), front.bottomLeft()}));
    painter->drawPolygon(
        QPolygonF({front.bottomLeft(), back.bottomLeft(), back.bottomRight(), front.bottomRight()}));
    QLinearGradient gradient(back.topLeft(), back.bottomLeft());
    gradient.setColorAt(0, kLight);
    gradient.setColorAt(1, Qt::white);
    painter->setBrush(gradient);
    painter->drawRect(back);
}

} // namespace vexilo::charts
