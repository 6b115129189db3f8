#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace vexilo::recorder {

void Envelope::Add(double seconds, double kib) {
    if (samples_++ == 0)
        firstSeconds_ = seconds;
    const double at = std::max(0.0, seconds - firstSeconds_);
    lastSeconds_ = std::max(lastSeconds_, at);
    const auto windowOf = [&] { return static_cast<std::size_t>(std::floor(at / windowSeconds_)); };
    // Empty windows between (a pause in the log) take no room.
    while (!points_.empty() && windowOf() > currentWindow_ && points_.size() == kEnvelopeWindows)
        MergePairs();
    if (points_.empty() || windowOf() > currentWindow_) {
        currentWindow_ = windowOf();
        points_.push_back({at, kib, 1});
        return;
    }
    Point& current = points_.back();
    ++current.samples;
    if (kib < current.kib) {
        current.seconds = at;
        current.kib = kib;
    }
}

Envelope::Point Lower(const Envelope::Point& a, const Envelope::Point& b) {
    Envelope::Point lower = b.kib < a.kib ? b : a;
    lower.samples = a.samples + b.samples;
    return lower;
}

// Windows are aligned on the first sample, so two neighbours on the finer
// grid always fall in one window of the wider one, or in two that follow.
void Envelope::MergePairs() {
    windowSeconds_ *= 2;
    std::vector<Point> merged;
    std::size_t mergedWindow = 0;
    for (const Point& point : points_) {
        const auto window = static_cast<std::size_t>(std::floor(point.seconds / windowSeconds_));
        if (merged.empty() || window > mergedWindow) {
            merged.push_back(point);
            mergedWindow = window;
        } else {
            merged.back() = Lower(merged.back(), point);
        }
    }
    points_ = std::move(merged);
    currentWindow_ = mergedWindow;
}

} // namespace vexilo::recorder
