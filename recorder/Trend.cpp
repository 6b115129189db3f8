#include "Trend.h"

#include <algorithm>

namespace vexilo {

void Trend::Add(double time, double value) {
    if (count_ == 0)
        firstTime_ = time;
    const double hours = (time - firstTime_) * 24;
    minHours_ = count_ == 0 ? hours : std::min(minHours_, hours);
    maxHours_ = count_ == 0 ? hours : std::max(maxHours_, hours);
    ++count_;
    const double n = static_cast<double>(count_);
    const double dx = hours - meanX_, dy = value - meanY_;
    meanX_ += dx / n;
    meanY_ += dy / n;
    // The old mean on one side, the new on the other: exact co-moments.
    cxx_ += dx * (hours - meanX_);
    cxy_ += dx * (value - meanY_);
    cyy_ += dy * (value - meanY_);
}

std::optional<Trend::Line> Trend::Fit() const {
    if (count_ < 2 || cxx_ <= 0)
        return std::nullopt;
    Line line;
    line.slopePerHour = cxy_ / cxx_;
    line.intercept = meanY_ - line.slopePerHour * meanX_;
    // A flat series is a line, fitted exactly.
    line.r2 = cyy_ > 0 ? (cxy_ * cxy_) / (cxx_ * cyy_) : 1.0;
    line.points = count_;
    line.spanHours = maxHours_ - minHours_;
    return line;
}

} // namespace vexilo
