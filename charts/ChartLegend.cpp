#include "ChartLegend.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int kBoxGap = 4;
constexpr int kShadowOffset = 3;

int BoxSize(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}
} // namespace

CheckableLegendItem::CheckableLegendItem(QCPLegend* parent, QCPAbstractPlottable* plottable)
    : QCPPlottableLegendItem(parent, plottable) {}

void CheckableLegendItem::draw(QCPPainter* painter) {
    const QWidget* widget = mParentPlot;
    const int box = BoxSize(widget);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(mRect.left(), mRect.center().y() - box / 2, box, box);
    option.state = QStyle::State_Enabled | (mPlottable->visible() ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, widget);

    // The rest as the library draws it, moved right of the box.
    const QRect full = mRect;
    mRect.adjust(box + kBoxGap, 0, 0, 0);
    QCPPlottableLegendItem::draw(painter);
    mRect = full;
}

QSize CheckableLegendItem::minimumOuterSizeHint() const {
    QSize size = QCPPlottableLegendItem::minimumOuterSizeHint();
    const int box = BoxSize(mParentPlot);
    size.rwidth() += box + kBoxGap;
    size.setHeight(qMax(size.height(), box + mMargins.top() + mMargins.bottom()));
    return size;
}

ShadowLegend::ShadowLegend() : shadow_(129, 129, 129) {}

void ShadowLegend::draw(QCPPainter* painter) {
    painter->fillRect(mOuterRect.translated(kShadowOffset, kShadowOffset), shadow_);
    QCPLegend::draw(painter);
}
