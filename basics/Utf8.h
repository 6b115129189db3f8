#pragma once

#include <cstddef>
#include <string_view>

namespace vexilo::basics {

// Characters as a reader counts them in UTF-8 text: continuation bytes do
// not count ("R²" is two characters in three bytes).
inline std::size_t Utf8Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The length of the well-formed UTF-8 sequence that text begins with, or
// 0 for none (Unicode's table 3-7: no overlong forms, no surrogates,
// nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

} // namespace vexilo::basics
