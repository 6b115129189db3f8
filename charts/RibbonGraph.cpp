#include "RibbonGraph.h"

#include "View3D.h"

RibbonGraph::RibbonGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const View3D* view)
    : QCPGraph(keyAxis, valueAxis), view_(view) {}

QRect RibbonGraph::clipRect() const {
    const QRect area = QCPGraph::clipRect();
    if (!view_->enabled)
        return area;
    const double width = mParentPlot->viewport().width();
    const int dx = qCeil(view_->OffsetX(width));
    const int dy = qFloor(view_->OffsetY(width));
    return area.adjusted(0, dy, dx, 0);
}

void RibbonGraph::draw(QCPPainter* painter) {
    if (!view_->enabled) {
        QCPGraph::draw(painter);
        return;
    }
    if (mDataContainer->isEmpty() || mLineStyle == lsNone)
        return;
    // The same thinned-out points the 2D view draws, so a million points cost
    // no more than there.
    QVector<QPointF> lines;
    getLines(&lines, QCPDataRange(0, dataCount()));
    if (lines.size() < 2)
        return;
    const double width = mParentPlot->viewport().width();
    const QPointF front(view_->OffsetX(width) * front_, view_->OffsetY(width) * front_);
    const QPointF back(view_->OffsetX(width) * back_, view_->OffsetY(width) * back_);

    // The surface a quad per segment, opaque and without smoothing: one path
    // of thousands of overlapping pieces costs a hundred times more to fill.
    const QColor line = mPen.color();
    const QColor fill((line.red() + 2 * 255) / 3, (line.green() + 2 * 255) / 3, (line.blue() + 2 * 255) / 3);
    const bool smooth = painter->antialiasing();
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QPointF quad[] = {lines[i - 1] + front, lines[i] + front, lines[i] + back, lines[i - 1] + back};
        painter->drawConvexPolygon(quad, 4);
    }
    painter->setAntialiasing(smooth);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    for (const QPointF& shift : {back, front}) {
        QPolygonF edge(lines);
        edge.translate(shift);
        painter->drawPolyline(edge);
    }
}
