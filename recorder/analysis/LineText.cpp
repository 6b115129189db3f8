#include "LineText.h"

#include <cstdint>

namespace vexilo::recorder {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";    // U+2026

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// (Unicode's table 3-7: no overlong forms, no surrogates, nothing above
// U+10FFFF).
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

bool IsControl(std::string_view character) {
    const auto lead = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    // C1 controls, U+0080..U+009F; and the line and paragraph separators.
    const auto second = static_cast<std::uint8_t>(character[1]);
    return (lead == 0xC2 && second < 0xA0) || character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
}

} // namespace

std::string OneLineText(std::string_view text, std::size_t maxBytes) {
    std::string safe;
    std::size_t fits = 0; // how much of safe leaves room for the ellipsis
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        std::string_view character = length > 0 ? text.substr(0, length) : kReplacement;
        if (length > 0 && IsControl(character))
            character = " ";
        text.remove_prefix(length > 0 ? length : 1);
        safe += character;
        if (safe.size() > maxBytes) {
            safe.resize(fits);
            if (fits + kEllipsis.size() <= maxBytes)
                safe += kEllipsis;
            return safe;
        }
        if (safe.size() + kEllipsis.size() <= maxBytes)
            fits = safe.size();
    }
    return safe;
}

} // namespace vexilo::recorder
