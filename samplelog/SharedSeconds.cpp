/*
 * Spreads each run of adjacent samples with equal times evenly over its second, and finds where
 * the trailing run begins, so a streaming reader can hold it back.
 */
#include "SharedSeconds.h"

#include "DateTime.h"

namespace vexilo::samplelog {

void SpreadSharedSeconds(std::span<Sample> samples) {
    std::size_t first = 0;
    while (first < samples.size()) {
        std::size_t end = first + 1;
        while (end < samples.size() && samples[end].time == samples[first].time)
            ++end;
        // Times count days: a run of 4 gets a step of a quarter second as a fraction of a day, so
        // its offsets are 0, 0.25, 0.5 and 0.75 s.
        const double step = 1.0 / (static_cast<double>(end - first) * basics::kSecondsPerDay);
        for (std::size_t i = first + 1; i < end; ++i)
            samples[i].time += static_cast<double>(i - first) * step;
        first = end;
    }
}

std::size_t StartOfLastSecond(std::span<const Sample> samples) {
    std::size_t start = samples.size();
    // Empty input returns 0 without reaching back().
    while (start > 0 && samples[start - 1].time == samples.back().time)
        --start;
    return start;
}

} // namespace vexilo::samplelog
