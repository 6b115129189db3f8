#pragma once

#include <algorithm>
#include <cmath>

namespace vexilo::charts {

// The oblique 3D view of a chart: how deep the plot is, and from where it
// is seen. Plain numbers, so the limits are tested without a display.
struct View3D {
    static constexpr int kMinDepth = 0, kMaxDepth = 100;         // percent of the chart's width
    static constexpr double kMinRotation = 0, kMaxRotation = 80; // degrees: 0 looks straight along X
    static constexpr double kMinElevation = 5, kMaxElevation = 85;

    bool enabled = false;
    int depthPercent = 10;
    double rotation = 30;
    double elevation = 45;

    void SetDepth(int percent) { depthPercent = std::clamp(percent, kMinDepth, kMaxDepth); }
    void Turn(double rotationBy, double elevationBy) {
        rotation = std::clamp(rotation + rotationBy, kMinRotation, kMaxRotation);
        elevation = std::clamp(elevation + elevationBy, kMinElevation, kMaxElevation);
    }

    // How far, in pixels, the back of the plot lies from its front: to the
    // right and up (a negative y on screen).
    double OffsetX(double chartWidth) const {
        return Depth(chartWidth) * std::cos(Radians(elevation)) * std::cos(Radians(rotation));
    }
    double OffsetY(double chartWidth) const { return -Depth(chartWidth) * std::sin(Radians(elevation)); }

private:
    double Depth(double chartWidth) const { return enabled ? chartWidth * depthPercent / 100.0 : 0.0; }
    static double Radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }
};

} // namespace vexilo::charts
