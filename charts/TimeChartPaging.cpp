#include "LineSeries.h"
#include "PageNavigator.h"
#include "TimeChart.h"

#include <algorithm>

namespace vexilo::charts {

// Pages of a fixed number of points, each scaled to its own points.

void TimeChart::SetMaxPointsPerPage(std::size_t points) {
    paging_.SetPointsPerPage(points);
    followsData_ = true; // the new page, or all points, scaled to fit
    SeriesChanged();
}

void TimeChart::SetPage(std::size_t page) {
    paging_.SetPage(page);
    followsData_ = true;
    FitAxes();
    navigator_->Show(paging_.Page(), paging_.PageCount());
    RequestReplot();
}

void TimeChart::CountChanged() {
    std::size_t count = 0;
    for (const auto& series : series_)
        count = std::max(count, series->Count());
    if (count == 0)
        paging_.Reset();
    paging_.SetCount(count);
    if (empty_ != (count == 0)) {
        empty_ = count == 0;
        ShowTimeLabels(!empty_);
    }
    navigator_->setVisible(paging_.Enabled());
    if (paging_.Enabled())
        navigator_->Show(paging_.Page(), paging_.PageCount());
}

void TimeChart::PlaceNavigator() {
    const QRect area = axisRect()->rect();
    navigator_->move(area.left() + 8, area.top() + 8);
}

} // namespace vexilo::charts
