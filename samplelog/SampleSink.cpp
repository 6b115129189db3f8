/*
 * Implements LogColumns, which keeps each sample as one double per column (time, curr, peak and
 * load), so index i in all four columns is sample i.
 */
#include "SampleSink.h"

namespace vexilo::samplelog {

void LogColumns::Reserve(std::size_t samples) {
    // The hint is added to the current size, so room grows with each call.
    for (std::vector<double>* column : {&time, &curr, &peak, &load})
        column->reserve(column->size() + samples);
}

void LogColumns::Append(std::span<const Sample> samples) {
    for (const Sample& sample : samples) {
        time.push_back(sample.time);
        curr.push_back(static_cast<double>(sample.curr));
        peak.push_back(static_cast<double>(sample.peak));
        load.push_back(static_cast<double>(sample.load));
    }
}

} // namespace vexilo::samplelog
