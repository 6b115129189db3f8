#pragma once

#include "DateTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the recorder's event lines in a log share:
// "# vexilo-record KIND<TAB>time<TAB>field<TAB>...", each kind with its own
// fixed start, its time to the millisecond.
namespace vexilo::recorder {

// "2026-12-14 21:02:41.123": local time, as the samples' times are.
std::string NoteTimeText(basics::DateTime time);
std::optional<basics::DateTime> ParseNoteTime(std::string_view text);
// The fields of a line after its start, split at tabs into at most count:
// the last takes the rest, tabs and all.
std::vector<std::string_view> NoteFields(std::string_view line, std::size_t count);
// A count or a pid in a field: digits alone, 0 to 2^32 - 1.
std::optional<std::uint32_t> ParseNoteNumber(std::string_view text);

} // namespace vexilo::recorder
