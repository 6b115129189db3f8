#include "LineSeries.h"
#include "RibbonGraph.h"
#include "TimeChart.h"

namespace vexilo::charts {

// The oblique 3D view: each shown series a ribbon at its own depth.

void TimeChart::SetView3D(bool enabled) {
    if (enabled == view3D_.enabled)
        return;
    if (enabled) {
        flatMargins_ = axisRect()->minimumMargins();
        flatBackground_ = axisRect()->background();
        axisRect()->setBackground(QPixmap());
    } else {
        axisRect()->setMinimumMargins(flatMargins_);
        axisRect()->setBackground(flatBackground_, true, Qt::IgnoreAspectRatio);
    }
    view3D_.enabled = enabled;
    View3DChanged();
    emit view3DChanged(enabled);
}

void TimeChart::View3DChanged() {
    // Shown series take the depth in equal slots, the first at the front.
    std::vector<RibbonGraph*> shown;
    for (const auto& series : series_)
        if (series->Active())
            shown.push_back(series->graph());
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetSlot(static_cast<double>(i) / static_cast<double>(shown.size()),
                          static_cast<double>(i + 1) / static_cast<double>(shown.size()));
    if (view3D_.enabled) {
        // Room above and to the right for the back of the plot. The depth is
        // taken from the chart's width, which the data does not change.
        const double width = viewport().width();
        axisRect()->setMinimumMargins(
            flatMargins_ + QMargins(0, qCeil(-view3D_.OffsetY(width)), qCeil(view3D_.OffsetX(width)), 0));
    }
    RequestReplot();
}

void TimeChart::DragView3D(const QPointF& moved) {
    // Half a degree, or half a percent, per pixel dragged.
    if (mouseMode_ == MouseMode::Rotate)
        view3D_.Turn(moved.x() / 2, -moved.y() / 2);
    else
        view3D_.SetDepth(view3D_.depthPercent - static_cast<int>(moved.y() / 2));
    View3DChanged();
}

} // namespace vexilo::charts
