#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vexilo {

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

// ParseStrictInt for a text of one to eight digits and nothing else, all
// eight bytes looked at together; false for any other text, which
// ParseStrictInt then decides. Eight bytes from text must be readable.
inline bool ParseFewDigits(const char* text, std::size_t size, std::int64_t& value) {
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if (size - 1 >= 8)
        return false;
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    // The first character is the lowest byte: shifting up drops the bytes
    // past the text and puts zero bytes, read as digit 0, ahead of it.
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    const unsigned pad = 8 * static_cast<unsigned>(8 - size);
    word = (word << pad) - (kZeros << pad);
    // Every byte a digit: none went below 0 and none is above 9. A byte
    // that went below 0 has its top bit set, whatever it borrowed; a carry
    // out of a bad byte can only make a good one look bad.
    if (((word + 0x7676767676767676u) | word) & 0x8080808080808080u)
        return false;
    word = word * 10 + (word >> 8); // pairs of digits
    constexpr std::uint64_t kMask = 0x000000FF000000FFu;
    constexpr std::uint64_t kMul1 = 100 + (1000000ull << 32), kMul2 = 1 + (10000ull << 32);
    word = ((word & kMask) * kMul1 + ((word >> 16) & kMask) * kMul2) >> 32;
    value = static_cast<std::int64_t>(static_cast<std::uint32_t>(word));
    return true;
}

// The same, failing with "'<text>' is not a valid integer value".
std::int64_t StrToInt(std::string_view text);

} // namespace vexilo
