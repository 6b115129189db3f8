#include "PlotColumns.h"

#include <algorithm>
#include <cmath>

namespace vexilo::recorder {
namespace {

using Column = PlotColumns::Column;

void Merge(Column& into, const Column& from) {
    if (from.samples == 0)
        return;
    if (into.samples == 0) {
        into = from;
        return;
    }
    // A gap inside one column is too narrow to show: into's mark stays.
    // from's samples came later than into's.
    const bool lower = from.minCurr<into.minCurr, higher = from.maxCurr> into.maxCurr;
    if (lower && higher)
        into.minFirst = from.minFirst;
    else if (lower)
        into.minFirst = false;
    else if (higher)
        into.minFirst = true;
    into.minCurr = std::min(into.minCurr, from.minCurr);
    into.maxCurr = std::max(into.maxCurr, from.maxCurr);
    into.minPeak = std::min(into.minPeak, from.minPeak);
    into.maxPeak = std::max(into.maxPeak, from.maxPeak);
    into.samples += from.samples;
}

} // namespace

void PlotColumns::Halve() {
    const std::size_t count = columns_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Column merged = i * 2 < count ? columns_[i * 2] : Column{};
        if (i * 2 + 1 < count)
            Merge(merged, columns_[i * 2 + 1]);
        columns_[i] = merged;
    }
    width_ *= 2;
    lastUsed_ /= 2;
}

void PlotColumns::Add(double seconds, double curr, double peak, bool gapBefore) {
    const double since = std::max(seconds, 0.0);
    while (since >= width_ * static_cast<double>(columns_.size()))
        Halve();
    const auto at = static_cast<std::size_t>(since / width_);
    Column& column = columns_[at];
    if (column.samples == 0) {
        // The gap shows only where it separates two columns.
        column = {1, curr, curr, peak, peak, true, gapBefore && at != lastUsed_};
    } else {
        // One sample more, the latest: Merge's rule made short, as this runs
        // for every sample of a long log.
        if (curr < column.minCurr) {
            column.minCurr = curr;
            column.minFirst = false;
        } else if (curr > column.maxCurr) {
            column.maxCurr = curr;
            column.minFirst = true;
        }
        column.minPeak = std::min(column.minPeak, peak);
        column.maxPeak = std::max(column.maxPeak, peak);
        ++column.samples;
    }
    lastUsed_ = at;
}

} // namespace vexilo::recorder
