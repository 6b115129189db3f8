/*
 * Draws legend entries with the style's check box in front of each series and a legend with a drop
 * shadow. The check box is painted once for each box size and state, kept in the pixmap cache, and
 * then copied onto each entry. The library's own entry drawing is then run inside a narrowed
 * rectangle, and the size hint grows by the same amount so the layout leaves room for the box. The
 * shadow is a filled rectangle drawn offset under the frame, before the library draws the legend.
 */
#include "ChartLegend.h"

#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>

namespace vexilo::charts {

namespace {
// Pixels between the check box and the library's part of the entry.
constexpr int kBoxGap = 4;

// The style's indicator width is used as both width and height, so the box is always square.
int BoxSize(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}
// The style's check box, drawn once per state and size: the legend is
// drawn with every frame of a live chart.
QPixmap CheckBoxPicture(const QWidget* widget, bool checked) {
    const int box = BoxSize(widget);
    // The size and state are part of the key, so a different indicator size gets a picture of its
    // own instead of a stretched one.
    const QString key = QStringLiteral("vexilo-legend-box-%1-%2").arg(box).arg(checked);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(box, box);
    // Transparent, so only what the style paints covers the legend's background.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, box, box);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    // The painter is ended before the pixmap is cached and returned, so the cached copy holds the
    // finished drawing.
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

CheckableLegendItem::CheckableLegendItem(QCPLegend* parent, QCPAbstractPlottable* plottable)
    : QCPPlottableLegendItem(parent, plottable) {}

void CheckableLegendItem::draw(QCPPainter* painter) {
    const QWidget* widget = parentPlot();
    const int box = BoxSize(widget);
    // The box is centred vertically: with a centre y of 20 and a box of 13, its top is at 14.
    painter->drawPixmap(mRect.left(), mRect.center().y() - box / 2,
                        CheckBoxPicture(widget, plottable()->visible()));

    // The rest as the library draws it, moved right of the box.
    const QRect full = mRect;
    // The narrowed rectangle makes the library paint its icon and name to the right of the box,
    // and restoring it afterwards leaves the entry's full rectangle for the rest of the layout.
    mRect.adjust(box + kBoxGap, 0, 0, 0);
    QCPPlottableLegendItem::draw(painter);
    mRect = full;
}

QSize CheckableLegendItem::minimumOuterSizeHint() const {
    QSize size = QCPPlottableLegendItem::minimumOuterSizeHint();
    const int box = BoxSize(parentPlot());
    size.rwidth() += box + kBoxGap;
    // The box plus its margins sets the minimum height: a 13 px box with 2 px top and bottom
    // margins needs 17 px even when the text is shorter.
    size.setHeight(qMax(size.height(), box + margins().top() + margins().bottom()));
    return size;
}

ShadowLegend::ShadowLegend() : shadow_(129, 129, 129) {}

void ShadowLegend::draw(QCPPainter* painter) {
    // The shadow is painted first, so the legend's own fill covers it except for the strip
    // kShadowOffset pixels wide to the right and below.
    painter->fillRect(outerRect().translated(kShadowOffset, kShadowOffset), shadow_);
    QCPLegend::draw(painter);
}

} // namespace vexilo::charts
