/*
 * Draws two small pictures with antialiased QPainter strokes, each on a fresh transparent square
 * pixmap. The first is a pair of axes with a curve and a red frame; the second is a circular arrow
 * returned as an icon.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vexilo::app {

namespace {

QPixmap Transparent(int size) {
    QPixmap pixmap(size, size);
    // Filled with transparent first, because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap AxisResetPicture() {
    QPixmap pixmap = Transparent(22);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1.6));
    painter.drawLine(QPointF(4, 3), QPointF(4, 18));   // Y axis
    painter.drawLine(QPointF(4, 18), QPointF(19, 18)); // X axis
    painter.setPen(QPen(QColor(68, 102, 163), 1.8));
    const QPointF curve[] = {{5, 15}, {9, 9}, {12, 12}, {15, 6}, {18, 8}};
    painter.drawPolyline(curve, 5);
    painter.setPen(QPen(QColor(200, 40, 40), 1.4));
    painter.drawRect(QRectF(7.5, 4.5, 11, 11)); // the frame the axes snap back to
    return pixmap;
}

QIcon RefreshGlyph() {
    QPixmap pixmap = Transparent(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(40, 110, 40);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. The arc starts at 60° and runs 280° counter-clockwise,
    // leaving an 80° gap on the right side.
    painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    QPainterPath arrow;
    arrow.moveTo(9.5, 1.0);
    arrow.lineTo(13.5, 3.8);
    arrow.lineTo(9.0, 6.5);
    arrow.closeSubpath();
    // NoPen makes the triangle filled only. It sits at the arc's 60° end, about (10.5, 3.7).
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

} // namespace vexilo::app
