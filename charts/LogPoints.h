#pragma once

#include "LineSeries.h"
#include "SampleSink.h"

#include <cstddef>
#include <limits>

namespace vexilo::charts {

// A log's samples made into the points of its three series as it is read.
// Nothing reaches the series until SetSeriesFromLog, so a load given up
// halfway leaves them as they were.
class LogPoints final : public samplelog::SampleSink {
public:
    void Reserve(std::size_t samples) override;
    void Append(std::span<const samplelog::Sample> samples) override;
    std::size_t size() const { return static_cast<std::size_t>(series_.curr.points.size()); }

    struct Series {
        SeriesPoints curr, peak, load;
        bool sorted = true; // the keys ascend
    };
    // All points appended, in order; the sink is left empty.
    Series TakeSeries();

private:
    Series series_;
    double lastKey_ = -std::numeric_limits<double>::infinity();
};

void SetSeriesFromLog(LogPoints&& log, LineSeries* curr, LineSeries* peak, LineSeries* load);

} // namespace vexilo::charts
