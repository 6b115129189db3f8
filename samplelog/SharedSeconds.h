#pragma once

#include "LogFormat.h"

#include <cstddef>
#include <span>

namespace vexilo::samplelog {

// The log keeps whole seconds, so samples taken less than a second apart, or
// at 1 s on either side of a second's boundary, share their time. Every
// reader places the k samples that share a second evenly within it, the i-th
// i/k of a second after it: a steady rise stays a line rather than a
// staircase or a wall. A sample alone in its second keeps its time.
void SpreadSharedSeconds(std::span<Sample> samples);

// Where the samples of the last second in samples begin: more of that second
// may still come, so a reader holds them back until a later second does.
std::size_t StartOfLastSecond(std::span<const Sample> samples);

} // namespace vexilo::samplelog
