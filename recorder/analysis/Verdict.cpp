#include "Verdict.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexilo::recorder {
namespace {

using Points = std::vector<Envelope::Point>;

std::size_t Samples(const Points& points) {
    std::size_t samples = 0;
    for (const Envelope::Point& point : points)
        samples += point.samples;
    return samples;
}

// The windows that count: not the one under way, whose lowest may not have
// come yet, so the verdict changes only as a window closes; and neighbours
// as one until a window holds kSamplesPerWindow on average, or a window's
// lowest would be just any sample.
Points Judged(const Envelope& envelope) {
    Points points = envelope.points();
    if (!points.empty())
        points.pop_back();
    while (points.size() > 1 && Samples(points) < kSamplesPerWindow * points.size()) {
        Points merged;
        for (std::size_t i = 0; i < points.size(); i += 2)
            merged.push_back(i + 1 < points.size() ? Lower(points[i], points[i + 1]) : points[i]);
        points = std::move(merged);
    }
    return points;
}

Points From(const Points& points, std::size_t first) {
    return {points.begin() + static_cast<std::ptrdiff_t>(first), points.end()};
}

double Median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

// How far the points stray from their robust line: three times the median
// of their distances from it, which a few points far off do not move.
double Spread(const Points& points, double kibPerHour) {
    std::vector<double> residuals = Residuals(points, kibPerHour);
    const double middle = Median(residuals);
    for (double& residual : residuals)
        residual = std::abs(residual - middle);
    return 3 * Median(residuals);
}

// Where the rise began: the last window before until still within spread
// of the first one, the level it started from.
std::size_t FirstRise(const Points& points, std::size_t until, double spread) {
    for (std::size_t i = until; i-- > 1;)
        if (points[i].kib <= points.front().kib + spread)
            return i;
    return 0;
}

// How much longer it takes the bounds to settle, were the noise to stay as
// it is: with the windows' count bounded, the interval narrows as 1/time.
double MoreSeconds(const RobustSlope& slope, double span) {
    const double rate = slope.kibPerHour;
    double factor = 0;
    if (rate < kFlatKibPerHour) // until the upper bound falls below flat
        factor = (slope.highKibPerHour - rate) / (kFlatKibPerHour - rate);
    if (rate > 0) { // until the lower bound rises above nothing
        const double rising = (rate - slope.lowKibPerHour) / rate;
        factor = factor > 0 ? std::min(factor, rising) : rising;
    }
    return std::max(0.0, (factor - 1) * span);
}

Verdict FlatOrNoisy(const RobustSlope& slope, VerdictReason flat, double since, double span) {
    if (slope.highKibPerHour <= kFlatKibPerHour)
        return {Growth::NotGrowing, flat, slope, since, 0};
    return {Growth::CantTell, VerdictReason::TooNoisy, slope, since, MoreSeconds(slope, span)};
}

Verdict Judge(const Points& points, double window, double interval) {
    const std::size_t samples = Samples(points);
    if (points.size() < kVerdictMinPoints) {
        const std::size_t needed = kVerdictMinPoints * kSamplesPerWindow;
        const double windows = static_cast<double>(kVerdictMinPoints - points.size()) * window;
        const double more = static_cast<double>(needed - std::min(samples, needed)) * interval;
        return {Growth::CantTell, VerdictReason::TooShort, std::nullopt, 0, std::max(windows, more)};
    }
    const double end = points.back().seconds;
    const RobustSlope whole = *FitRobustSlope(points, kVerdictZ);
    // The flat spells at the end after a rise: no rise in them, and clearly
    // slower than the rise before. The longest that has levelled off wins;
    // else the longest says why it cannot tell yet.
    std::optional<Verdict> undecided;
    for (std::size_t k = 1; k + kVerdictMinPoints <= points.size(); ++k) {
        const Points flat = From(points, k);
        const RobustSlope tail = *FitRobustSlope(flat, kVerdictZ);
        if (tail.lowKibPerHour > 0 || tail.highKibPerHour < 0)
            continue; // rising or falling, not flat
        const double spread = Spread(flat, tail.kibPerHour);
        const std::size_t first = FirstRise(points, k, spread);
        const double rose = points[k].seconds - points[first].seconds;
        const double risen = Median(Residuals(flat, 0)) - points[first].kib;
        if (risen <= spread)
            continue; // no rise before it, beyond its own spread
        // Not clearly slower than the rise, at a stricter confidence: noise
        // in a rise.
        if (rose > 0 &&
            FitRobustSlope(flat, kFlatSpellZ)->highKibPerHour >= kFlatSpellShare * risen / rose * 3600)
            continue;
        const double stayed = end - points[k].seconds;
        // Flat enough when what it may still gain or lose is small beside
        // what it gained.
        const double change = std::max(tail.highKibPerHour, -tail.lowKibPerHour);
        if (stayed >= rose && change * stayed / 3600 <= kLevelledShare * risen)
            return {Growth::NotGrowing, VerdictReason::LevelledOff, tail, points[k].seconds, 0, rose, risen};
        if (!undecided && stayed < rose)
            undecided = {Growth::CantTell, VerdictReason::LevellingOff, whole, points[k].seconds,
                         rose - stayed};
        else if (!undecided && whole.lowKibPerHour > kFlatKibPerHour)
            undecided = {Growth::CantTell, VerdictReason::TooNoisy, tail, points[k].seconds,
                         MoreSeconds(tail, stayed)};
    }
    if (undecided)
        return *undecided;
    // Growing only faster than flat: a bottom that creeps is not a leak yet.
    if (whole.lowKibPerHour <= kFlatKibPerHour)
        return FlatOrNoisy(whole, VerdictReason::Flat, 0, end - points.front().seconds);
    const std::size_t first = FirstRise(points, points.size() - 1, Spread(points, whole.kibPerHour));
    return {Growth::Growing, VerdictReason::Rising, whole, points[first].seconds, 0};
}

} // namespace

Verdict JudgeGrowth(const Envelope& envelope) {
    const Points points = Judged(envelope);
    const double window = points.size() > 1 ? (points.back().seconds - points.front().seconds) /
                                                  static_cast<double>(points.size() - 1)
                                            : envelope.windowSeconds();
    const double interval =
        envelope.samples() > 1 ? envelope.spanSeconds() / static_cast<double>(envelope.samples() - 1) : 1;
    Verdict verdict = Judge(points, window, interval);
    verdict.stepSeconds = window;
    if (verdict.slope) {
        const bool tail = verdict.reason == VerdictReason::LevelledOff ||
                          (verdict.reason == VerdictReason::TooNoisy && verdict.sinceSeconds > 0);
        Points fitted;
        for (const Envelope::Point& point : points)
            if (!tail || point.seconds >= verdict.sinceSeconds)
                fitted.push_back(point);
        const std::vector<double> offsets = Residuals(fitted, verdict.slope->kibPerHour);
        verdict.lineFromSeconds = tail ? verdict.sinceSeconds : points.front().seconds;
        verdict.lineToSeconds = points.back().seconds;
        verdict.lineFromKib = Median(offsets) + verdict.slope->kibPerHour * verdict.lineFromSeconds / 3600;
    }
    verdict.bottoms = points;
    return verdict;
}

} // namespace vexilo::recorder
