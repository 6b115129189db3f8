#include "Verdict.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexilo::recorder {
namespace {

using Points = std::vector<Envelope::Point>;

// The windows that count: the one under way only once it has seen half its
// time, as its lowest may not have come yet.
Points Judged(const Envelope& envelope) {
    Points points = envelope.points();
    if (!points.empty() && envelope.underWaySeconds() < envelope.windowSeconds() / 2)
        points.pop_back();
    return points;
}

Points From(const Points& points, std::size_t first) {
    return {points.begin() + static_cast<std::ptrdiff_t>(first), points.end()};
}

std::vector<double> Levels(const Points& points) {
    std::vector<double> levels;
    for (const Envelope::Point& point : points)
        levels.push_back(point.kib);
    return levels;
}

double Median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

// How far the points stray from their robust line: three times the median
// of their distances from it, which a few points far off do not move.
double Spread(const Points& points, double kibPerHour) {
    std::vector<double> residuals;
    for (const Envelope::Point& point : points)
        residuals.push_back(point.kib - kibPerHour * point.seconds / 3600);
    const double middle = Median(residuals);
    for (double& residual : residuals)
        residual = std::abs(residual - middle);
    return 3 * Median(residuals);
}

// Where the rise began: the first window clearly above the first one.
std::size_t FirstRise(const Points& points, std::size_t until, double spread) {
    for (std::size_t i = 1; i < until; ++i)
        if (points[i].kib > points.front().kib + spread)
            return i - 1;
    return until;
}

// The rise's rate at its lowest: the bound of its windows' line when there
// are enough of them, else the step's own.
double RiseLow(const Points& points, std::size_t first, std::size_t flatFrom, double step) {
    if (flatFrom - first + 1 < 3)
        return step;
    const Points rise(points.begin() + static_cast<std::ptrdiff_t>(first),
                      points.begin() + static_cast<std::ptrdiff_t>(flatFrom) + 1);
    return std::min(step, FitRobustSlope(rise, kVerdictZ)->lowKibPerHour);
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

} // namespace

Verdict JudgeGrowth(const Envelope& envelope) {
    const Points points = Judged(envelope);
    const double window = envelope.windowSeconds();
    if (points.size() < kVerdictMinPoints) {
        const auto missing = static_cast<double>(kVerdictMinPoints - points.size());
        return {Growth::CantTell, VerdictReason::TooShort, std::nullopt, 0, missing * window};
    }
    const double end = points.back().seconds;
    const RobustSlope whole = *FitRobustSlope(points, kVerdictZ);
    if (whole.lowKibPerHour <= 0)
        return FlatOrNoisy(whole, VerdictReason::Flat, 0, end - points.front().seconds);
    // The longest flat spell at the end, if any: no rise in it, and clearly
    // slower than the rise before it.
    for (std::size_t k = 1; k + kVerdictMinPoints <= points.size(); ++k) {
        const Points flat = From(points, k);
        const RobustSlope tail = *FitRobustSlope(flat, kVerdictZ);
        if (tail.lowKibPerHour > 0)
            continue;
        const std::size_t first = FirstRise(points, k, Spread(flat, tail.kibPerHour));
        const double rose = points[k].seconds - points[first].seconds;
        const double risen = Median(Levels(flat)) - points[first].kib;
        if (rose > 0 && FitRobustSlope(flat, kFlatSpellZ)->highKibPerHour >=
                            RiseLow(points, first, k, risen / rose * 3600))
            continue;
        const double stayed = end - points[k].seconds;
        if (stayed < rose)
            return {Growth::CantTell, VerdictReason::LevellingOff, whole, points[k].seconds, rose - stayed};
        // Flat enough when what it may still gain is small beside what it gained.
        if (tail.highKibPerHour * stayed / 3600 <= kLevelledShare * risen)
            return {Growth::NotGrowing, VerdictReason::LevelledOff, tail, points[k].seconds, 0};
        return {Growth::CantTell, VerdictReason::TooNoisy, tail, points[k].seconds,
                MoreSeconds(tail, stayed)};
    }
    const std::size_t first = FirstRise(points, points.size() - 1, Spread(points, whole.kibPerHour));
    return {Growth::Growing, VerdictReason::Rising, whole, points[first].seconds, 0};
}

} // namespace vexilo::recorder
