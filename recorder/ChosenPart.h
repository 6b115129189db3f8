#pragma once

#include "Compare.h"
#include "SampleSink.h"

#include <optional>
#include <string>

namespace vexilo::recorder {

// Which part of a log counts, in seconds from its first sample.
struct PartChoice {
    double skipSeconds = 0;
    std::optional<double> untilSeconds;
};

// Reads a log and sums up the part chosen. Says why on stderr and gives none
// when the log cannot be read, has no samples in that part, or that part
// mixes samples that count different things. everySample, when given, is
// handed every sample of the log, chosen or not.
std::optional<LogFigures> ReadPart(const std::string& log, const PartChoice& choice,
                                   samplelog::SampleSink* everySample = nullptr);

} // namespace vexilo::recorder
