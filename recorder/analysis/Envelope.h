#pragma once

#include <cstddef>
#include <vector>

namespace vexilo::recorder {

// The bottom of memory over time: the lowest sample of each window of time.
// What a collector frees, or a batch gives back, leaves that bottom alone, so
// a leak shows in it while a sawtooth or batches coming and going do not.
// It holds at most kEnvelopeWindows windows whatever the run's length: when
// they are full, each pair of neighbours merges and windows span twice the
// time. Cost per sample is constant and its memory bounded.
constexpr std::size_t kEnvelopeWindows = 64;
constexpr double kEnvelopeFirstWindowSeconds = 1;

class Envelope {
public:
    struct Point {
        double seconds = 0; // from the first sample, when the window's lowest came
        double kib = 0;
        std::size_t samples = 1; // in its window
    };

    // seconds: on any clock; a time before the window under way counts in it.
    void Add(double seconds, double kib);
    // The windows in time order, the one under way last.
    const std::vector<Point>& points() const { return points_; }
    double windowSeconds() const { return windowSeconds_; }
    // From the first sample to the last.
    double spanSeconds() const { return lastSeconds_; }
    std::size_t samples() const { return samples_; }

private:
    void MergePairs();

    std::size_t samples_ = 0;
    double firstSeconds_ = 0;
    double lastSeconds_ = 0;
    double windowSeconds_ = kEnvelopeFirstWindowSeconds;
    std::size_t currentWindow_ = 0; // index of the window under way, counted from the first sample's
    std::vector<Point> points_;
};

// Two windows as one: the lower point, and the samples of both.
Envelope::Point Lower(const Envelope::Point& a, const Envelope::Point& b);

} // namespace vexilo::recorder
