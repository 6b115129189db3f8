#pragma once

#include <array>
#include <cstddef>

namespace vexilo::chartrules {

// Where a chart's line breaks: between two neighbouring samples that are
// much further apart than the steps before them, such as a log continued
// days later. Drawn across, such a gap reads as steady change where nothing
// was measured. A gap is a step of more than kGapMinSeconds and more than
// kGapFactor times the mean of the up to kGapSteps steps before it, where
// a gap counts as that limit, so a sample alone between two gaps stands
// apart from both; the first step has none before it and is never a gap.
inline constexpr double kGapMinSeconds = 10; // logs keep whole seconds
inline constexpr double kGapFactor = 10;
inline constexpr std::size_t kGapSteps = 8;

class GapFinder {
public:
    // Fed the samples' times in log order; whether a gap lies before this one.
    bool Next(double seconds);

private:
    std::array<double, kGapSteps> steps_{};
    std::size_t count_ = 0; // samples seen
    double sum_ = 0, last_ = 0;
};

} // namespace vexilo::chartrules
