#include "Gaps.h"

#include <algorithm>

namespace vexilo::chartrules {

bool GapFinder::Next(double seconds) {
    const double step = seconds - last_;
    last_ = seconds;
    if (count_++ == 0)
        return false;
    const std::size_t before = std::min(count_ - 2, kGapSteps);
    const bool gap =
        before > 0 && step > kGapMinSeconds && step * static_cast<double>(before) > kGapFactor * sum_;
    // A clock set back counts as no time passed; a gap as no more than the
    // limit, so the steps after a lone sample are still judged by the
    // steps before it.
    const double counted = gap ? kGapFactor * sum_ / static_cast<double>(before) : std::max(step, 0.0);
    const std::size_t slot = (count_ - 2) % kGapSteps;
    sum_ += counted - (before == kGapSteps ? steps_[slot] : 0);
    steps_[slot] = counted;
    return gap;
}

} // namespace vexilo::chartrules
