#pragma once

#include "Failure.h"
#include "Measure.h"
#include "OomKills.h"
#include "ProcessRuns.h"
#include "SampleSink.h"
#include "Summary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexilo::recorder {

// A log's figures over the part chosen, as they were read.
struct LogFigures {
    std::string log;
    std::size_t read = 0;      // samples in the whole log
    std::uint64_t skipped = 0; // lines that are no sample
    LogMeasure measure;
    Summary summary; // of the part chosen; its verdict since the last restart
    // A log that followed a name across restarts (--follow): each process's
    // stretch of the whole log; empty for any other log.
    std::vector<ProcessRun> runs;
    std::vector<OomKill> oomKills; // of watched processes, in the whole log
};

// Which part of a log counts, in seconds from its first sample.
struct LogPart {
    double skipSeconds = 0;
    std::optional<double> untilSeconds;
};

// Reads a log and sums up the part chosen. Fails when the log cannot be read,
// has no samples in that part, or that part mixes samples that count
// different things. everySample, when given, is handed every sample and
// every "#" line of the log, chosen or not.
OrFailure<LogFigures> ReadLogPart(const std::string& log, const LogPart& part,
                                  samplelog::SampleSink* everySample = nullptr);

} // namespace vexilo::recorder
