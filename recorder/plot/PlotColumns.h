#pragma once

#include <cstddef>
#include <vector>

namespace vexilo::recorder {

// A log's samples reduced to what a picture's width can show, read once:
// equal stretches of time (columns), each keeping the lowest and highest of
// its values, so no spike disappears. The columns start 1/1024 of a second
// wide, fine enough for samples spread within their second (SharedSeconds.h),
// and double in width, two merged into one, whenever the samples outrun them.
class PlotColumns {
public:
    struct Column {
        std::size_t samples = 0;
        double minCurr = 0, maxCurr = 0, minPeak = 0, maxPeak = 0;
        bool minFirst = true;     // the lowest came before the highest
        bool breakBefore = false; // a gap between this column and the one drawn before it
    };

    explicit PlotColumns(std::size_t columns) : columns_(columns) {}
    // seconds: from the log's first sample; earlier times (a clock set back)
    // count as its first column.
    void Add(double seconds, double curr, double peak, bool gapBefore);

    const std::vector<Column>& columns() const { return columns_; }
    double width() const { return width_; } // seconds a column

private:
    void Halve();

    std::vector<Column> columns_;
    double width_ = 1.0 / 1024;
    std::size_t lastUsed_ = 0;
};

} // namespace vexilo::recorder
