/*
 * Keeps a plot's samples in a fixed number of time columns, each holding the range of current and
 * peak memory seen in it. Add picks a column as seconds divided by width; past the last column,
 * Halve pairs neighbours and doubles the width until the sample fits.
 */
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
        // Reading 2i and 2i+1, never below i, pairs the columns in place, and the upper half comes
        // out empty.
        Column merged = i * 2 < count ? columns_[i * 2] : Column{};
        if (i * 2 + 1 < count)
            Merge(merged, columns_[i * 2 + 1]);
        columns_[i] = merged;
    }
    width_ *= 2;
    lastUsed_ /= 2;
}

void PlotColumns::Add(double seconds, double curr, double peak, bool gapBefore) {
    // With a width of 1 s and 4 columns, 5.5 s gives index 5; one halving makes the width 2 s and
    // the index 2.
    double index = std::floor(std::max(seconds, 0.0) / width_);
    while (index >= static_cast<double>(columns_.size())) {
        Halve();
        index = std::floor(std::max(seconds, 0.0) / width_);
    }
    const auto at = static_cast<std::size_t>(index);
    Column sample{1, curr, curr, peak, peak, true, gapBefore};
    Column& column = columns_[at];
    // The gap shows only where it separates two columns.
    if (column.samples > 0 || at == lastUsed_)
        sample.breakBefore = false;
    Merge(column, sample);
    lastUsed_ = at;
}

} // namespace vexilo::recorder
