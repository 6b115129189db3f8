#pragma once

#include <cstdint>

namespace vexilo::chartrules {

// The colours a log's columns are charted in, by the window and in the
// recorder's pictures alike, so the two look like one program.
struct Rgb {
    std::uint8_t red, green, blue;
};

inline constexpr Rgb kCurrentColour{68, 102, 163}; // current memory
inline constexpr Rgb kPeakColour{255, 0, 0};       // the kernel's peak
inline constexpr Rgb kLoadColour{0, 128, 64};      // CPU load
// Further logs drawn over the first one, in this order.
inline constexpr Rgb kOverlayColours[] = {{0, 128, 64}, {230, 120, 0}, {128, 0, 128}, {0, 150, 170}};
// The plot area fades from this at the top to white at the bottom.
inline constexpr Rgb kPlotTop{234, 234, 234};
inline constexpr Rgb kGridColour{169, 169, 169};
inline constexpr Rgb kAxisColour{64, 64, 64};

} // namespace vexilo::chartrules
