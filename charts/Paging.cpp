/*
 * Page arithmetic over a point count and a page size, where every setter keeps the current page
 * within 1..PageCount.
 */
#include "Paging.h"

#include <algorithm>

namespace vexilo::charts {

std::size_t Paging::PageCount() const {
    if (perPage_ == 0 || count_ == 0)
        return 1;
    // Rounds up: 25 points at 10 per page give 3 pages.
    return (count_ + perPage_ - 1) / perPage_;
}

void Paging::SetPointsPerPage(std::size_t perPage) {
    perPage_ = perPage;
    page_ = PageCount();
}

void Paging::SetCount(std::size_t count) {
    // Read before count_ changes, since PageCount depends on it.
    const bool onLastPage = page_ == PageCount();
    count_ = count;
    page_ = onLastPage ? PageCount() : std::min(page_, PageCount());
}

void Paging::Reset() {
    count_ = 0;
    page_ = 1;
}

void Paging::SetPage(std::size_t page) {
    page_ = std::clamp<std::size_t>(page, 1, PageCount());
}

std::pair<std::size_t, std::size_t> Paging::Range() const {
    if (perPage_ == 0)
        return {0, count_};
    const std::size_t first = (page_ - 1) * perPage_;
    return {std::min(first, count_), std::min(first + perPage_, count_)};
}

} // namespace vexilo::charts
