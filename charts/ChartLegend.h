#pragma once

#include "QCustomPlotInternals.h"

namespace vexilo::charts {

// A legend entry with a check box before the series name: the box shows
// whether the series is shown, and a click on the entry toggles it. It
// relies on one of the library's internals (QCustomPlotInternals.h).
class CheckableLegendItem : public QCPPlottableLegendItem {
    Q_OBJECT
public:
    CheckableLegendItem(QCPLegend* parent, QCPAbstractPlottable* plottable);

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;
};

// The legend with a drop shadow under its frame.
class ShadowLegend : public QCPLegend {
    Q_OBJECT
public:
    static constexpr int kShadowOffset = 3; // pixels right and down

    ShadowLegend();
    void setShadowColor(const QColor& color) { shadow_ = color; }
    QColor shadowColor() const { return shadow_; }

protected:
    void draw(QCPPainter* painter) override;

private:
    QColor shadow_;
};

} // namespace vexilo::charts
