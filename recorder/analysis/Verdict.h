#pragma once

#include "Envelope.h"
#include "RobustSlope.h"

#include <optional>
#include <vector>

namespace vexilo::recorder {

// Is it leaking? Judged on the envelope (the bottom of memory over time), so
// a collector's sawtooth and batches that come and go do not count, and on
// the part since the last rise when memory has levelled off after it.
enum class Growth { Growing, NotGrowing, CantTell };

enum class VerdictReason {
    Rising,       // growing: the bottom rises, and has not stayed flat since
    Flat,         // not growing: the bottom stays where it was
    LevelledOff,  // not growing: it rose (a warm-up, a load), then stayed at least as long
    TooShort,     // can't tell: too few windows of time yet
    LevellingOff, // can't tell: flat since its last rise, not yet as long as it rose
    TooNoisy,     // can't tell: the bounds do not settle whether it grows
};

struct Verdict {
    Growth growth = Growth::CantTell;
    VerdictReason reason = VerdictReason::TooShort;
    // Rising and LevellingOff: of the bottom since it began to rise; the
    // others: of the part judged (since sinceSeconds).
    std::optional<RobustSlope> slope;
    double sinceSeconds = 0; // from the first sample: where the rise began, or the flat part
    double moreSeconds = 0;  // can't tell: about how much longer, at this noise, it takes
    double roseSeconds = 0;  // levelled off: how long the rise took (about a window: one step)
    double risenKib = 0;     // ...and how much it rose
    double stepSeconds = 0;  // the envelope's window: the finest time it tells apart
    // With a slope: its line through the windows it was fitted on, from
    // their first to their last (seconds from the first sample, KiB).
    double lineFromSeconds = 0, lineFromKib = 0, lineToSeconds = 0;
    // The windows judged: the bottom of memory as the verdict saw it.
    std::vector<Envelope::Point> bottoms = {};
};

// Judging takes at least this many windows of the envelope; and at a 95%
// confidence, a bottom that may rise by no more than kFlatKibPerHour counts
// as flat (a GiB in six weeks).
constexpr std::size_t kVerdictMinPoints = 8;
constexpr std::size_t kSamplesPerWindow = 3;
// Windows twice as long while more than this share of them stand clear
// above the floor the others reach.
constexpr double kStrayShare = 0.25;
constexpr double kVerdictZ = 1.96;
// A flat spell is looked for at every window of the end, so it must be at
// most half as fast as the rise before it, at a stricter confidence (99.7%),
// to count.
constexpr double kFlatSpellZ = 3;
constexpr double kFlatSpellShare = 0.5;
constexpr double kFlatKibPerHour = 1024;
// After a rise, a flat spell counts as levelled off once the most it may
// still gain at that confidence, over the time it has stayed, is below this
// share of what it rose.
constexpr double kLevelledShare = 0.1;

Verdict JudgeGrowth(const Envelope& envelope);

} // namespace vexilo::recorder
