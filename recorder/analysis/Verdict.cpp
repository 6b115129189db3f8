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

Points Halved(const Points& points) {
    Points merged;
    for (std::size_t i = 0; i < points.size(); i += 2)
        merged.push_back(i + 1 < points.size() ? Lower(points[i], points[i + 1]) : points[i]);
    return merged;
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

// The share of windows whose lowest stands clear above the robust line
// through them: windows too short to reach the floor (a batch or a
// collector's cycle outlasting them). Clear: beyond three median distances
// and a hundredth of the level, so a floor that never wavers is not all
// strays.
double StrayShare(const Points& points) {
    const std::optional<RobustSlope> slope = FitRobustSlope(points, kVerdictZ);
    if (!slope)
        return 0;
    const std::vector<double> residuals = Residuals(points, slope->kibPerHour);
    const double middle = Median(residuals);
    const double clear = std::max(Spread(points, slope->kibPerHour), 0.01 * Median(Residuals(points, 0)));
    const auto strays = std::count_if(residuals.begin(), residuals.end(),
                                      [&](double residual) { return residual - middle > clear; });
    return static_cast<double>(strays) / static_cast<double>(points.size());
}

// The windows that count: not the one under way, whose lowest may not have
// come yet, so the verdict changes only as a window closes; and neighbours
// as one until a window holds kSamplesPerWindow on average, or a window's
// lowest would be just any sample.
Points Closed(const Envelope& envelope) {
    Points points = envelope.points();
    if (!points.empty())
        points.pop_back();
    while (points.size() > 1 && Samples(points) < kSamplesPerWindow * points.size())
        points = Halved(points);
    return points;
}

// Longer windows until most reach the floor, while enough remain to judge.
Points Floored(Points points) {
    while ((points.size() + 1) / 2 >= kVerdictMinPoints && StrayShare(points) > kStrayShare)
        points = Halved(points);
    return points;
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
// it is: with the windows' count bounded, the interval narrows as 1/time,
// until the bound on the far side of flat from the rate crosses it.
double MoreSeconds(const RobustSlope& slope, double span) {
    const double rate = slope.kibPerHour;
    const double factor = rate < kFlatKibPerHour
                              ? (slope.highKibPerHour - rate) / (kFlatKibPerHour - rate)
                              : (rate - slope.lowKibPerHour) / std::max(rate - kFlatKibPerHour, 1.0);
    return std::max(0.0, (factor - 1) * span);
}

// How fast memory rose over the stretch just before a flat spell, as long
// as the spell or back to where the rise began: the pace the spell must be
// clearly slower than, so a slow leak after a fast start is no flat spell.
double RiseBefore(const Points& points, std::size_t first, std::size_t k, double level) {
    const std::size_t from = std::max(first, k - std::min(k, points.size() - k));
    const std::size_t to = std::min(from + 3, k);
    std::vector<double> start;
    for (std::size_t i = from; i < to; ++i)
        start.push_back(points[i].kib);
    const double seconds = points[k].seconds - points[from].seconds;
    return seconds > 0 ? (level - Median(start)) / seconds * 3600 : 0;
}

// A robust line lets the last windows of a rise into a flat spell: where
// the spell from k first reaches its level, as said when it levelled off.
std::size_t ReachedLevel(const Points& points, std::size_t k, double level) {
    while (k + 1 < points.size() && points[k].kib < level)
        ++k;
    return k;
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
        if (tail.lowKibPerHour > kFlatKibPerHour || tail.highKibPerHour < -kFlatKibPerHour)
            continue; // rising or falling faster than flat
        const double spread = Spread(flat, tail.kibPerHour);
        const std::size_t first = FirstRise(points, k, spread);
        const double rose = points[k].seconds - points[first].seconds;
        const double level = Median(Residuals(flat, 0));
        const double risen = level - points[first].kib;
        if (risen <= spread)
            continue; // no rise before it, beyond its own spread
        // Not clearly slower than the rise, at a stricter confidence: noise
        // in a rise.
        if (rose > 0 && FitRobustSlope(flat, kFlatSpellZ)->highKibPerHour >=
                            kFlatSpellShare * RiseBefore(points, first, k, level))
            continue;
        const double stayed = end - points[k].seconds;
        // Flat enough when what it may still gain or lose is small beside
        // what it gained.
        const double change = std::max(tail.highKibPerHour, -tail.lowKibPerHour);
        if (stayed >= rose && change * stayed / 3600 <= kLevelledShare * risen) {
            const double since = points[ReachedLevel(points, k, level - spread)].seconds;
            return {Growth::NotGrowing,
                    VerdictReason::LevelledOff,
                    tail,
                    since,
                    0,
                    since - points[first].seconds,
                    risen};
        }
        if (!undecided && stayed < rose)
            undecided = {Growth::CantTell, VerdictReason::LevellingOff, whole, points[k].seconds,
                         rose - stayed};
        else if (!undecided) // judged on the spell, its rise left out
            undecided = {Growth::CantTell, VerdictReason::TooNoisy, tail, points[k].seconds,
                         MoreSeconds(tail, stayed)};
    }
    // A spell too noisy to call levelled off still answers better than the
    // whole, its rise left out; unless the whole is flat.
    if (undecided &&
        (undecided->reason == VerdictReason::LevellingOff || whole.highKibPerHour > kFlatKibPerHour))
        return *undecided;
    // Growing only faster than flat: a bottom that creeps is not a leak yet.
    if (whole.lowKibPerHour <= kFlatKibPerHour)
        return FlatOrNoisy(whole, VerdictReason::Flat, 0, end - points.front().seconds);
    const std::size_t first = FirstRise(points, points.size() - 1, Spread(points, whole.kibPerHour));
    return {Growth::Growing, VerdictReason::Rising, whole, points[first].seconds, 0};
}

} // namespace

Verdict JudgeGrowth(const Envelope& envelope) {
    const Points closed = Closed(envelope);
    const Points points = Floored(closed);
    const double window = points.size() > 1 ? (points.back().seconds - points.front().seconds) /
                                                  static_cast<double>(points.size() - 1)
                                            : envelope.windowSeconds();
    const double interval =
        envelope.samples() > 1 ? envelope.spanSeconds() / static_cast<double>(envelope.samples() - 1) : 1;
    Verdict verdict = Judge(points, window, interval);
    // Windows made longer by looking at the data: a rise on them must hold
    // at the stricter confidence, or the strays left together at one end by
    // chance would be taken for one.
    if (verdict.growth == Growth::Growing && points.size() < closed.size() &&
        FitRobustSlope(points, kFlatSpellZ)->lowKibPerHour <= kFlatKibPerHour)
        verdict = {Growth::CantTell, VerdictReason::TooNoisy, verdict.slope, 0,
                   MoreSeconds(*verdict.slope, points.back().seconds - points.front().seconds)};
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
