/*
 * Measures one UTF-8 sequence at the start of a text by checking its lead byte and its
 * continuation bytes against Unicode's well-formed ranges.
 */
#include "Utf8.h"

#include <cstdint>

namespace vexilo::basics {

std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The text must not be empty, because the lead byte is read before any size check.
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    // Only the second byte's range depends on the lead byte. Later bytes are always 0x80..0xBF.
    std::uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80)
        return 1;
    // Leads 0x80..0xC1 and 0xF5..0xFF fall through to the final else and return 0. For example,
    // the "²" of "R²" is C2 B2, so it gives 2.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be an overlong form. After ED, a second byte
        // above 9F would encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0, a second byte below 90 would be an overlong form. After F4, a second byte
        // above 8F would pass U+10FFFF.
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

} // namespace vexilo::basics
