#include "RobustSlope.h"

#include <algorithm>
#include <cmath>

namespace vexilo::recorder {

std::vector<double> Residuals(const std::vector<Envelope::Point>& points, double kibPerHour) {
    std::vector<double> residuals;
    residuals.reserve(points.size());
    for (const Envelope::Point& point : points)
        residuals.push_back(point.kib - kibPerHour * point.seconds / 3600);
    return residuals;
}

namespace {
double Inflation(const std::vector<Envelope::Point>& points, double kibPerHour) {
    const std::vector<double> residuals = Residuals(points, kibPerHour);
    double mean = 0;
    for (const double r : residuals)
        mean += r / static_cast<double>(residuals.size());
    double lagged = 0, squares = 0;
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        squares += (residuals[i] - mean) * (residuals[i] - mean);
        if (i + 1 < residuals.size())
            lagged += (residuals[i] - mean) * (residuals[i + 1] - mean);
    }
    const double r = squares > 0 ? std::clamp(lagged / squares, 0.0, 0.9) : 0;
    return std::sqrt((1 + r) / (1 - r));
}
} // namespace

std::optional<RobustSlope> FitRobustSlope(const std::vector<Envelope::Point>& points, double z) {
    const std::size_t n = points.size();
    std::vector<double> slopes;
    slopes.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (points[j].seconds != points[i].seconds)
                slopes.push_back((points[j].kib - points[i].kib) / (points[j].seconds - points[i].seconds) *
                                 3600.0);
    if (n < 3 || slopes.empty())
        return std::nullopt;
    std::sort(slopes.begin(), slopes.end());
    const auto count = static_cast<double>(slopes.size());
    const double middle = (count - 1) / 2;
    const double median = (slopes[static_cast<std::size_t>(std::floor(middle))] +
                           slopes[static_cast<std::size_t>(std::ceil(middle))]) /
                          2;
    // Sen: the bounds are the slopes ranked (N - C)/2 and (N + C)/2 + 1 of
    // N, where C = z times the deviation of Kendall's S with no ties. Points
    // that follow their neighbours (a batch over several windows) tell less
    // than as many independent ones: the deviation grows by the usual
    // factor for a lag-one correlation r, sqrt((1 + r) / (1 - r)).
    const auto m = static_cast<double>(n);
    const double c = z * std::sqrt(m * (m - 1) * (2 * m + 5) / 18) * Inflation(points, median);
    const auto rank = [&](double r) {
        return slopes[static_cast<std::size_t>(std::clamp(std::round(r) - 1, 0.0, count - 1))];
    };
    return RobustSlope{median, rank((count - c) / 2), rank((count + c) / 2 + 1), n};
}

} // namespace vexilo::recorder
