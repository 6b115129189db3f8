#pragma once

#include "DateTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// A mark a program sent during a recording: a line of text, stamped when it
// arrived, with the memory read then, where it was (reads are rate-limited,
// so a flood of marks cannot multiply the sampling).
struct Mark {
    basics::DateTime time = 0; // to the millisecond, where samples have whole seconds
    std::optional<std::int64_t> currKib, peakKib;
    std::string text;
};

// A mark's text in the log is at most this long (bytes of UTF-8).
constexpr std::size_t kMarkBytes = 256;

// The log's line for a mark:
// "# vexilo-record mark<TAB>2026-12-14 21:02:41.123<TAB>52340<TAB>61000<TAB>text",
// "-" for memory not read, the text made one safe line (OneLineText). The
// window and the log reader read past it as every "#" line.
std::string MarkLine(const Mark& mark);
// The mark a line holds, its text made safe as MarkLine makes it; none for
// any other line.
std::optional<Mark> ParseMarkLine(std::string_view line);

} // namespace vexilo::recorder
