#pragma once

#include <cstddef>
#include <utility>

namespace vexilo::charts {

// Which points of a chart are shown when it shows them page by page.
// Pages count from 1; page N holds points [(N-1)*perPage, N*perPage).
class Paging {
public:
    // 0 turns paging off: one page holding every point. Turning it on shows
    // the last page, where the newest points are.
    void SetPointsPerPage(std::size_t perPage);
    std::size_t PointsPerPage() const { return perPage_; }
    bool Enabled() const { return perPage_ > 0; }

    // The number of points changed. A chart on its last page follows to the
    // new last page; one the user moved back stays where it is.
    void SetCount(std::size_t count);
    void Reset(); // no points, page 1

    std::size_t Page() const { return page_; }
    std::size_t PageCount() const;
    void SetPage(std::size_t page); // clamped to 1..PageCount()

    // The indices [first, last) shown on the current page.
    std::pair<std::size_t, std::size_t> Range() const;

private:
    std::size_t perPage_ = 0;
    std::size_t count_ = 0;
    std::size_t page_ = 1;
};

} // namespace vexilo::charts
