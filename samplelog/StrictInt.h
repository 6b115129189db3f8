#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexilo {

// A decimal integer: an optional sign and digits, the whole text, 64-bit.
// Anything else (spaces, hex, an empty text, overflow) does not convert.
std::optional<std::int64_t> ParseStrictInt(std::string_view text);

// The same, failing with "'<text>' is not a valid integer value".
std::int64_t StrToInt(std::string_view text);

} // namespace vexilo
