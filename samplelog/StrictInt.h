#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace vexilo {

// A decimal integer: an optional sign and digits, the whole text, 64-bit.
// Anything else (spaces, hex, an empty text, overflow) does not convert.
// Hand-rolled and inline: a log has three of these on each of millions of
// lines.
inline std::optional<std::int64_t> ParseStrictInt(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (negative || text.front() == '+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Accumulate as a negative number, whose range is one larger. Up to 18
    // digits cannot overflow, so only longer texts pay for the check.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const bool mayOverflow = text.size() > 18;
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = c - '0';
        if (digit < 0 || digit > 9 || (mayOverflow && value < (kMin + digit) / 10))
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative && value == kMin)
        return std::nullopt;
    return negative ? value : -value;
}

// The same, failing with "'<text>' is not a valid integer value".
std::int64_t StrToInt(std::string_view text);

} // namespace vexilo
