#pragma once

#include "Envelope.h"
#include "LogFormat.h"
#include "SampleSink.h"
#include "Verdict.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilo::recorder {

// A stretch of a recording from one mark to the next, or to the end: what
// a program said it was doing, and what its memory did meanwhile.
struct Phase {
    std::string text;                             // the mark's; empty before the first mark
    basics::DateTime start = 0;                   // the mark's time, or the first sample's
    basics::DateTime end = 0;                     // the next mark's, or the last sample's
    std::optional<std::int64_t> startKib, endKib; // as the marks read it, else the samples nearest
    std::int64_t peakKib = 0;                     // the highest current memory seen in it (0: none)
    std::size_t samples = 0;
    Envelope envelope; // its memory's bottom, for its own verdict

    double Seconds() const { return (end - start) * basics::kSecondsPerDay; }
    std::optional<std::int64_t> GrownKib() const;
};

// Splits the samples of a log into phases at the marks among them, as the
// log is read: samples before the first mark make a phase of their own
// when there are any.
class PhaseSplitter final : public samplelog::SampleSink {
public:
    void Reserve(std::size_t) override {}
    void Append(std::span<const samplelog::Sample> samples) override;
    void Note(std::string_view line) override;
    // The phases so far, the last one closed at the last sample read.
    const std::vector<Phase>& phases() const { return phases_; }
    // The phase whose memory grew most from its start to its end: none
    // without a phase that grew.
    const Phase* GrewMost() const;

private:
    std::vector<Phase> phases_;
};

} // namespace vexilo::recorder
