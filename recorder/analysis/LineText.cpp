/*
 * Makes outside text fit one log line: it copies each UTF-8 character, puts U+FFFD for a bad byte
 * and a space for a control, and cuts at a byte limit, adding an ellipsis where it fits.
 */
#include "LineText.h"

#include "Utf8.h"

#include <cstdint>

namespace vexilo::recorder {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";    // U+2026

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
    // The longest prefix of safe, ending between characters, that still leaves room for the
    // ellipsis within maxBytes; a cut falls back to it.
    std::size_t fits = 0; // how much of safe leaves room for the ellipsis
    while (!text.empty()) {
        const std::size_t length = basics::Utf8SequenceLength(text);
        // A zero length is taken as a bad byte: one byte is dropped and the replacement put in its
        // place.
        std::string_view character = length > 0 ? text.substr(0, length) : kReplacement;
        if (length > 0 && IsControl(character))
            character = " ";
        text.remove_prefix(length > 0 ? length : 1);
        safe += character;
        // With maxBytes 5 and "abcdefg", fits stops at 2 after "ab" (2+3 ≤ 5); "abcdef" reaches 6
        // bytes, so the result is "ab…", 5 bytes. "abcde" comes back whole.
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
