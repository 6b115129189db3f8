#pragma once

#include <cstddef>
#include <optional>

namespace vexilo::recorder {

// A least-squares line of memory against time, kept up to date sample by
// sample at constant cost. Times are taken as offsets from the first sample,
// so any clock will do: a log's date-times, or a monotonic clock.
class Trend {
public:
    // seconds: on any clock that counts seconds; value: KiB.
    void Add(double seconds, double value);
    std::size_t count() const { return count_; }

    struct Line {
        double slopePerHour = 0; // KiB an hour
        double intercept = 0;    // KiB at the first sample's time
        double r2 = 0;           // how much of the values' spread the line explains, 0..1
        std::size_t points = 0;
        double spanSeconds = 0;
    };
    // None for fewer than two samples, or all at one time: no line there.
    std::optional<Line> Fit() const;

private:
    std::size_t count_ = 0;
    double firstSeconds_ = 0;
    double minHours_ = 0, maxHours_ = 0;
    // Means and co-moments of hours and values (Welford's updates, which
    // keep their precision over millions of samples).
    double meanX_ = 0, meanY_ = 0, cxx_ = 0, cxy_ = 0, cyy_ = 0;
};

// When a line counts as a trend: enough samples over a long enough span that
// start-up does not pass for growth, and a line that explains at least half
// the spread of the values (R²). Every place that shows a trend or judges
// one asks TrendFit.
constexpr std::size_t kTrendMinSamples = 10;
constexpr double kTrendMinSeconds = 30;
constexpr double kTrendMinR2 = 0.5;

enum class TrendState {
    TooFewSamples, // fewer than kTrendMinSamples
    TooShort,      // over less than kTrendMinSeconds
    NoLineFits,    // enough data, but R² below kTrendMinR2
    Fits,
};

struct TrendFitResult {
    TrendState state = TrendState::TooFewSamples;
    std::optional<Trend::Line> line; // whenever a line could be drawn, fitting or not

    bool fits() const { return state == TrendState::Fits; }
    bool tooLittleData() const { return state == TrendState::TooFewSamples || state == TrendState::TooShort; }
};

TrendFitResult TrendFit(const Trend& trend);

} // namespace vexilo::recorder
