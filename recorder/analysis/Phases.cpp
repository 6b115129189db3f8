/*
 * Builds phases from samples and "#" lines in log order: a mark line closes the current phase and
 * opens a new one, and samples extend whichever phase is last.
 */
#include "Phases.h"

#include "Marks.h"

#include <algorithm>

namespace vexilo::recorder {

std::optional<std::int64_t> Phase::GrownKib() const {
    if (!startKib || !endKib)
        return std::nullopt;
    return *endKib - *startKib;
}

void PhaseSplitter::Append(std::span<const samplelog::Sample> samples) {
    for (const samplelog::Sample& sample : samples) {
        if (phases_.empty()) {
            phases_.emplace_back();
            phases_.back().start = sample.time;
        }
        Phase& phase = phases_.back();
        // The mark's own reading, when it had one, stays the start; otherwise the phase's first
        // sample gives it.
        if (phase.samples++ == 0 && !phase.startKib)
            phase.startKib = sample.curr;
        // The max keeps a mark's time when a sample is stamped before it.
        phase.end = std::max(phase.end, sample.time);
        phase.endKib = sample.curr;
        phase.peakKib = std::max(phase.peakKib, sample.curr);
        // The envelope takes seconds, so sample times are scaled by kSecondsPerDay.
        phase.envelope.Add(sample.time * basics::kSecondsPerDay, static_cast<double>(sample.curr));
    }
}

void PhaseSplitter::Note(std::string_view line) {
    const std::optional<Mark> mark = ParseMarkLine(line);
    if (!mark)
        return;
    if (!phases_.empty()) { // the phase before ends where this one begins
        Phase& before = phases_.back();
        before.end = std::max(before.end, mark->time);
        if (mark->currKib)
            before.endKib = mark->currKib;
    }
    Phase& phase = phases_.emplace_back();
    phase.text = mark->text;
    phase.start = phase.end = mark->time;
    phase.startKib = mark->currKib;
    // Starts at the mark's reading, or 0 without one, and only rises with samples.
    phase.peakKib = mark->currKib.value_or(0);
}

const Phase* PhaseSplitter::GrewMost() const {
    // Only phases that grew count, and on a tie the earlier stays; the positive check also ensures
    // GrownKib has a value before it is dereferenced.
    const Phase* most = nullptr;
    for (const Phase& phase : phases_)
        if (phase.GrownKib().value_or(0) > 0 && (!most || *phase.GrownKib() > *most->GrownKib()))
            most = &phase;
    return most;
}

} // namespace vexilo::recorder
