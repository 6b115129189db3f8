#pragma once

#include "Envelope.h"
#include "OomKills.h"
#include "Restarts.h"
#include "SampleSink.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilo::recorder {

// One process's stretch of a log that followed a name across restarts.
struct ProcessRun {
    std::uint32_t pid = 0; // 0: not said (samples before any "follows" line)
    std::string name;
    basics::DateTime start = 0, end = 0; // its first and last sample
    std::size_t samples = 0;
    std::int64_t firstKib = 0, lastKib = 0, peakKib = 0;
    std::optional<Ended> ended; // none: it was still recorded at the end
    bool oomKilled = false;     // by the kernel's out-of-memory killer
    Envelope envelope;          // its own memory's bottom, for its own verdict
};

// Splits a log's samples at its "follows" lines, as the log is read.
class ProcessRunSplitter final : public samplelog::SampleSink {
public:
    void Reserve(std::size_t) override {}
    void Append(std::span<const samplelog::Sample> samples) override;
    void Note(std::string_view line) override;
    const std::vector<ProcessRun>& runs() const { return runs_; }
    // Whether the log followed a name: it has a restart line.
    bool followed() const { return followed_; }

private:
    std::vector<ProcessRun> runs_;
    bool followed_ = false;
};

} // namespace vexilo::recorder
