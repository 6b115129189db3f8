#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexilo::basics {

namespace detail {
// Texts of 19 digits or more, which may overflow.
std::optional<std::int64_t> ParseLongStrictInt(std::string_view digits, bool negative);
} // namespace detail

// A decimal integer: an optional sign and digits, the whole text, 64-bit.
// Anything else (spaces, hex, an empty text, overflow) does not convert.
// Inline: a log has three of these on each of millions of lines.
inline std::optional<std::int64_t> ParseStrictInt(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    if (text.size() > 18) // up to 18 digits cannot overflow
        return detail::ParseLongStrictInt(text, negative);
    std::int64_t value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The same, failing with "'<text>' is not a valid integer value".
std::int64_t StrictIntOrThrow(std::string_view text);

} // namespace vexilo::basics
