#pragma once

#include "ProcessMemory.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// What a log's memory columns count: which measure, of the process alone or
// of it and its descendants summed. The window's own logs are {Rss, false}.
struct LogMeasure {
    monitor::MemoryMeasure memory = monitor::MemoryMeasure::Rss;
    bool children = false;

    bool plain() const { return memory == monitor::MemoryMeasure::Rss && !children; }
    bool operator==(const LogMeasure&) const = default;
};

// "rss", "anon", "pss": the word --memory takes.
const char* MeasureWord(monitor::MemoryMeasure memory);
std::optional<monitor::MemoryMeasure> ParseMeasureWord(std::string_view word);

// The line a recorder writes before its first sample when the columns mean
// something else than the window's, without its line end:
// "# vexilo-record --memory pss --children: process 1234 (make)". It has no
// tab, so no reader takes it for a sample.
std::string MeasureLine(const LogMeasure& measure, std::uint32_t pid, const std::string& name);
// The measure such a line names; none for any other line.
std::optional<LogMeasure> ParseMeasureLine(std::string_view line);
// The measure the last such line in a log names: what the log's last samples
// count, unless the window appended after it. None when there is no such line.
std::optional<LogMeasure> LastMeasureIn(std::istream& log);

// "pss of the process and its descendants, summed".
std::string DescribeMeasure(const LogMeasure& measure);

} // namespace vexilo::recorder
