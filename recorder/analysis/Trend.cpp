/*
 * Keeps a least-squares line of a value against hours since the first sample, updated at constant
 * cost per sample. Add updates running means and co-moments, Fit turns them into slope, intercept,
 * R² and span, and TrendFit grades that line against the sample-count, span and R² limits, in that
 * order.
 */
#include "Trend.h"

#include <algorithm>

namespace vexilo::recorder {

void Trend::Add(double seconds, double value) {
    if (count_ == 0)
        firstSeconds_ = seconds;
    // Hours are counted from the first sample, so the means stay small even when the clock reads
    // large wall-clock seconds.
    const double hours = (seconds - firstSeconds_) / 3600;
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
    // The span comes from the earliest and latest times, so samples added out of order still give
    // the true span.
    line.spanSeconds = (maxHours_ - minHours_) * 3600;
    return line;
}

TrendFitResult TrendFit(const Trend& trend) {
    TrendFitResult result;
    result.line = trend.Fit();
    // These are checked in order: nine samples over an hour are TooFewSamples, not TooShort, and a
    // missing line is graded TooShort, never NoLineFits.
    if (trend.count() < kTrendMinSamples)
        result.state = TrendState::TooFewSamples;
    else if (!result.line || result.line->spanSeconds < kTrendMinSeconds)
        result.state = TrendState::TooShort;
    else if (result.line->r2 < kTrendMinR2)
        result.state = TrendState::NoLineFits;
    else
        result.state = TrendState::Fits;
    return result;
}

} // namespace vexilo::recorder
