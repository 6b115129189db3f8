#pragma once

#include "LogFormat.h"
#include "StrictInt.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vexilo::samplelog {

// Removes a consumed field from the front of line. position is the 1-based
// position of the tab that ends the field; 0 or a position past the end
// leaves the line as it is. The field, its tab and up to 99 more tabs go, so
// one call eats a run of up to 100 tabs: "\t\t" and the header's runs alike.
inline void SkipField(std::string_view& line, std::size_t position) {
    constexpr std::size_t kMaxExtraTabs = 99;
    if (position == 0 || position > line.size())
        return;
    line.remove_prefix(position);
    for (std::size_t i = 0; i < kMaxExtraTabs && !line.empty() && line.front() == '\t'; ++i)
        line.remove_prefix(1);
}

struct DataLineFields {
    std::string_view time, curr, peak, load;
};

namespace detail {
// The first tab in text, or text.size(). Eight bytes at a time: the time
// field alone is some twenty bytes, and every line of a log goes through here.
inline std::size_t FindTab(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u, kTabs = kOnes * '\t';
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            word ^= kTabs; // a tab is now a zero byte
            // The lowest flagged byte is the first zero byte; the borrow can
            // only flag bytes above it.
            const std::uint64_t zero = (word - kOnes) & ~word & kHighs;
            if (zero)
                return i + static_cast<std::size_t>(std::countr_zero(zero) / 8);
        }
    }
    for (; i < text.size(); ++i)
        if (text[i] == '\t')
            return i;
    return text.size();
}

inline std::string_view TakeField(std::string_view& line) {
    const std::size_t tab = FindTab(line);
    const std::size_t position = tab == line.size() ? 0 : tab + 1;
    const std::string_view field = position > 1 ? line.substr(0, position - 1) : std::string_view();
    SkipField(line, position);
    return field;
}
} // namespace detail

// time, curr and peak are each the text up to the first tab; load is the rest.
// Inline: it runs for each of the millions of lines a log can hold.
inline DataLineFields SplitDataLine(std::string_view line) {
    DataLineFields fields;
    fields.time = detail::TakeField(line);
    fields.curr = detail::TakeField(line);
    fields.peak = detail::TakeField(line);
    fields.load = line;
    return fields;
}

namespace detail {
// The field from start up to the next tab, and start moved past that tab's
// run; no tab ahead gives an empty field and leaves start. tabs has bit i set
// where line[i] is a tab, and line is shorter than 64 bytes, so no run
// reaches the 100 tabs SkipField stops at.
inline std::string_view TakeMaskedField(std::string_view line, std::uint64_t tabs, std::size_t& start) {
    const std::uint64_t ahead = tabs >> start;
    if (ahead == 0)
        return {};
    const std::size_t tab = start + static_cast<std::size_t>(std::countr_zero(ahead));
    const std::string_view field = line.substr(start, tab - start);
    start = tab + static_cast<std::size_t>(std::countr_one(tabs >> tab));
    return field;
}
} // namespace detail

// SplitDataLine for a line of under 64 bytes whose tabs are known: the same
// fields, found with a few bit operations.
inline DataLineFields SplitDataLine(std::string_view line, std::uint64_t tabs) {
    std::size_t start = 0;
    DataLineFields fields;
    fields.time = detail::TakeMaskedField(line, tabs, start);
    fields.curr = detail::TakeMaskedField(line, tabs, start);
    fields.peak = detail::TakeMaskedField(line, tabs, start);
    fields.load = line.substr(start);
    return fields;
}

// Reads the sample a data line's fields hold into sample; false when curr or
// peak is 0 or does not convert, or the time has no date (sample is then
// left half-written). A load that does not convert counts as 0 and keeps the
// line. parseTime reads the time field: bool(std::string_view, DateTime&).
template <typename ParseTime>
bool ParseDataFields(const DataLineFields& fields, Sample& sample, ParseTime&& parseTime) {
    sample.curr = basics::ParseStrictInt(fields.curr).value_or(0);
    sample.peak = basics::ParseStrictInt(fields.peak).value_or(0);
    if (sample.curr == 0 || sample.peak == 0)
        return false;
    if (!parseTime(fields.time, sample.time) || basics::WholeDays(sample.time) == 0)
        return false;
    sample.load = basics::ParseStrictInt(fields.load).value_or(0);
    return true;
}

// The same with the time read by ParseLocaleDateTime.
std::optional<Sample> ParseDataLine(std::string_view line);

} // namespace vexilo::samplelog
