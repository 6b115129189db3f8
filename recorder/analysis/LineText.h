#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// Text from outside (a process's name, a mark a program sends) made safe
// to stand in one "#" line of a log: valid UTF-8, each byte that is not
// replaced by U+FFFD; tabs, line ends and other control characters by a
// space; and at most maxBytes long, cut before a character that would
// not fit whole, with "…" to say so.
std::string OneLineText(std::string_view text, std::size_t maxBytes);

} // namespace vexilo::recorder
