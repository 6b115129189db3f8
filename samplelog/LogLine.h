#pragma once

#include "LogFormat.h"
#include "StrictInt.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vexilo {

// Removes a consumed field from the front of line. position is the 1-based
// position of the tab that ends the field; 0 or a position past the end
// leaves the line as it is. The field, its tab and up to 99 more tabs go, so
// one call eats a run of up to 100 tabs: "\t\t" and the header's runs alike.
void SkipField(std::string_view& line, std::size_t position);

struct DataLineFields {
    std::string_view time, curr, peak, load;
};

// time, curr and peak are each the text up to the first tab; load is the rest.
DataLineFields SplitDataLine(std::string_view line);

// The sample a data line (without its line end) holds, or nothing when curr
// or peak is 0 or does not convert, or the time has no date. A load that
// does not convert counts as 0 and keeps the line. parseTime reads the time
// field: bool(std::string_view, DateTime&).
template <typename ParseTime>
std::optional<Sample> ParseDataLine(std::string_view line, ParseTime&& parseTime) {
    const DataLineFields fields = SplitDataLine(line);
    Sample sample;
    sample.curr = ParseStrictInt(fields.curr).value_or(0);
    sample.peak = ParseStrictInt(fields.peak).value_or(0);
    if (sample.curr == 0 || sample.peak == 0)
        return std::nullopt;
    if (!parseTime(fields.time, sample.time) || WholeDays(sample.time) == 0)
        return std::nullopt;
    sample.load = ParseStrictInt(fields.load).value_or(0);
    return sample;
}

// The same with the time read by ParseLocaleDateTime.
std::optional<Sample> ParseDataLine(std::string_view line);

} // namespace vexilo
