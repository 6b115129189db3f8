/*
 * Writes a mark as one tab-separated "#" line and reads it back: time, current and peak KiB ("-"
 * when not read), then text. Parsing checks the prefix, splits the rest into four fields, and
 * refuses the line if the time or either memory field does not read; the text is then cleaned
 * again as MarkLine cleans it.
 */
#include "Marks.h"

#include "LineText.h"
#include "NoteLine.h"
#include "StrictInt.h"

#include <vector>

namespace vexilo::recorder {
namespace {

constexpr std::string_view kLineStart = "# vexilo-record mark\t";

std::string Kib(const std::optional<std::int64_t>& kib) {
    return kib ? std::to_string(*kib) : "-";
}

// Nested optional: the outer empty means a bad field, an inner empty means "-", memory not read;
// "-1" fails and "0" gives 0.
std::optional<std::optional<std::int64_t>> ParseKib(std::string_view field) {
    if (field == "-")
        return std::optional<std::int64_t>{};
    const std::optional<std::int64_t> kib = basics::ParseStrictInt(field);
    if (!kib || *kib < 0)
        return std::nullopt;
    return std::optional<std::int64_t>{*kib};
}

} // namespace

std::string MarkLine(const Mark& mark) {
    // The text is cleaned before it is joined, so a tab or line end in it cannot add a field or a
    // line.
    return std::string(kLineStart) + NoteTimeText(mark.time) + '\t' + Kib(mark.currKib) + '\t' +
           Kib(mark.peakKib) + '\t' + OneLineText(mark.text, kMarkBytes);
}

std::optional<Mark> ParseMarkLine(std::string_view line) {
    if (!line.starts_with(kLineStart))
        return std::nullopt;
    line.remove_prefix(kLineStart.size());
    const std::vector<std::string_view> fields = NoteFields(line, 4);
    if (fields.size() != 4)
        return std::nullopt;
    const std::optional<basics::DateTime> time = ParseNoteTime(fields[0]);
    const auto curr = ParseKib(fields[1]);
    const auto peak = ParseKib(fields[2]);
    if (!time || !curr || !peak)
        return std::nullopt;
    // A log may have been edited, or cut mid-line: what is read is made
    // as safe as what is written.
    return Mark{*time, *curr, *peak, OneLineText(fields[3], kMarkBytes)};
}

} // namespace vexilo::recorder
