#include "RibbonGraph.h"

#include "View3D.h"

namespace vexilo::charts {

RibbonGraph::RibbonGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, const View3D* view)
    : QCPGraph(keyAxis, valueAxis), view_(view) {}

void RibbonGraph::PointAppended(double key) {
    if (data()->size() == 1)
        finder_ = {};
    if (finder_.Next(key))
        gaps_.push_back({lastKey_, key});
    lastKey_ = key;
}

void RibbonGraph::FindGaps() {
    gaps_.clear();
    finder_ = {};
    // data() hands out a shared pointer by value: once, not per point.
    const QCPGraphDataContainer& points = *data();
    for (auto point = points.constBegin(); point != points.constEnd(); ++point) {
        if (finder_.Next(point->key))
            gaps_.push_back({lastKey_, point->key});
        lastKey_ = point->key;
    }
}

QVector<QPointF> RibbonGraph::WithGaps(const QVector<QPointF>& lines) const {
    if (gaps_.empty() || lines.isEmpty())
        return lines;
    // Both in key order; points thinned out to pixel columns lie within a
    // pixel of their keys.
    QVector<QPointF> broken;
    broken.reserve(lines.size() + static_cast<qsizetype>(gaps_.size()));
    auto gap = gaps_.begin();
    for (const QPointF& point : lines) {
        while (gap != gaps_.end() && keyAxis()->coordToPixel(gap->after) <= point.x() + 1) {
            const double before = keyAxis()->coordToPixel(gap->before);
            if (keyAxis()->coordToPixel(gap->after) - before >= 2 && !broken.isEmpty() &&
                broken.constLast().x() <= before + 1)
                broken.append(QPointF(qQNaN(), qQNaN()));
            ++gap;
        }
        broken.append(point);
    }
    return broken;
}

namespace {

bool Tiny(const QPolygonF& stretch) {
    const QRectF bounds = stretch.boundingRect();
    return !stretch.isEmpty() && bounds.width() < 1 && bounds.height() < 1;
}

} // namespace

std::vector<QPolygonF> LineStretches(const QVector<QPointF>& lines) {
    std::vector<QPolygonF> stretches(1);
    for (const QPointF& point : lines) {
        if (qIsNaN(point.x()))
            stretches.emplace_back();
        else
            stretches.back().append(point);
    }
    return stretches;
}

void RibbonGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QVector<QPointF> broken = WithGaps(lines);
    QCPGraph::drawLinePlot(painter, broken);
    if (broken.size() == lines.size())
        return;
    // A point alone between two gaps, or a stretch within one pixel, would
    // draw nothing: a dot instead.
    painter->setBrush(painter->pen().color());
    for (const QPolygonF& stretch : LineStretches(broken))
        if (Tiny(stretch))
            painter->drawEllipse(stretch.constFirst(), 1.5, 1.5);
    painter->setBrush(Qt::NoBrush);
}

QRect RibbonGraph::clipRect() const {
    const QRect area = QCPGraph::clipRect();
    if (!view_->enabled)
        return area;
    const double width = parentPlot()->viewport().width();
    const int dx = qCeil(view_->OffsetX(width));
    const int dy = qFloor(view_->OffsetY(width));
    return area.adjusted(0, dy, dx, 0);
}

void RibbonGraph::draw(QCPPainter* painter) {
    if (!view_->enabled) {
        QCPGraph::draw(painter);
        return;
    }
    if (data()->isEmpty() || lineStyle() == lsNone)
        return;
    // The same thinned-out points the 2D view draws, so a million points cost
    // no more than there.
    QVector<QPointF> lines;
    getLines(&lines, QCPDataRange(0, dataCount()));
    if (lines.size() < 2)
        return;
    const double width = parentPlot()->viewport().width();
    const QPointF front(view_->OffsetX(width) * front_, view_->OffsetY(width) * front_);
    const QPointF back(view_->OffsetX(width) * back_, view_->OffsetY(width) * back_);

    // The surface a quad per segment, opaque and without smoothing: one path
    // of thousands of overlapping pieces costs a hundred times more to fill.
    const QColor line = pen().color();
    const QColor fill((line.red() + 2 * 255) / 3, (line.green() + 2 * 255) / 3, (line.blue() + 2 * 255) / 3);
    const std::vector<QPolygonF> stretches = LineStretches(WithGaps(lines));
    const bool smooth = painter->antialiasing();
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    for (const QPolygonF& stretch : stretches)
        for (qsizetype i = 1; i < stretch.size(); ++i) {
            const QPointF quad[] = {stretch[i - 1] + front, stretch[i] + front, stretch[i] + back,
                                    stretch[i - 1] + back};
            painter->drawConvexPolygon(quad, 4);
        }
    painter->setAntialiasing(smooth);
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    for (const QPolygonF& stretch : stretches) {
        // A point alone between two gaps: a line across the ribbon's depth.
        if (Tiny(stretch))
            painter->drawLine(stretch.constFirst() + front, stretch.constFirst() + back);
        for (const QPointF& shift : {back, front})
            painter->drawPolyline(stretch.translated(shift));
    }
}

} // namespace vexilo::charts
