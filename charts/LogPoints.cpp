/*
 * Turns log samples into curr, peak and load points keyed by chart time, noting whether any key
 * falls; SetSeriesFromLog moves them, with that flag, into three line series through TakeSeries,
 * which also empties the sink.
 */
#include "LogPoints.h"

#include "ChartTime.h"

#include <utility>

namespace vexilo::charts {

void LogPoints::Reserve(std::size_t samples) {
    for (SeriesPoints* series : {&series_.curr, &series_.peak, &series_.load})
        series->Reserve(samples);
}

void LogPoints::Append(std::span<const samplelog::Sample> samples) {
    for (const samplelog::Sample& sample : samples) {
        const double key = ChartKey(sample.time);
        // Once a key falls below the one before, sorted stays false; equal keys keep it, so keys
        // 5, 5, 7 count as sorted.
        series_.sorted = series_.sorted && key >= lastKey_;
        lastKey_ = key;
        series_.curr.Append(key, static_cast<double>(sample.curr));
        series_.peak.Append(key, static_cast<double>(sample.peak));
        series_.load.Append(key, static_cast<double>(sample.load));
    }
}

LogPoints::Series LogPoints::TakeSeries() {
    // The next log's first key is then not compared with this log's last.
    lastKey_ = -std::numeric_limits<double>::infinity();
    return std::exchange(series_, {});
}

void SetSeriesFromLog(LogPoints&& log, LineSeries* curr, LineSeries* peak, LineSeries* load) {
    LogPoints::Series series = log.TakeSeries();
    curr->SetPoints(std::move(series.curr), series.sorted);
    peak->SetPoints(std::move(series.peak), series.sorted);
    load->SetPoints(std::move(series.load), series.sorted);
}

} // namespace vexilo::charts
