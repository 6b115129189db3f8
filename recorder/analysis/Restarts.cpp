/*
 * Writes and parses the three restart lines, each with its own fixed start, a note time, a number
 * and a name, plus an exit status for ended. ParseRestartLine tries the starts in turn; a line
 * that matches a start but has a bad field gives none rather than another kind. Names pass through
 * OneLineText with the same 128-byte limit when written and when read.
 */
#include "Restarts.h"

#include "LineText.h"
#include "NoteLine.h"
#include "StrictInt.h"

#include <limits>
#include <vector>

namespace vexilo::recorder {
namespace {

constexpr std::string_view kEnded = "# vexilo-record ended\t";
constexpr std::string_view kFollows = "# vexilo-record follows\t";
constexpr std::string_view kWaits = "# vexilo-record waits\t";
// A process's name as the system gives it is short (Linux: 15 bytes; a
// Windows image name can be longer).
constexpr std::size_t kNameBytes = 128;

// Outer none: not a status. Inner none: "-", a status the system did not tell. Values outside int
// are refused.
std::optional<std::optional<int>> Status(std::string_view text) {
    if (text == "-")
        return std::optional<int>{};
    const std::optional<std::int64_t> status = basics::ParseStrictInt(text);
    if (!status || *status < std::numeric_limits<int>::min() || *status > std::numeric_limits<int>::max())
        return std::nullopt;
    return std::optional<int>{static_cast<int>(*status)};
}

// The fields after a line's start: its time, then count - 1 more.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::string_view start,
                                                    std::size_t count, basics::DateTime& time) {
    if (!line.starts_with(start))
        return std::nullopt;
    std::vector<std::string_view> fields = NoteFields(line.substr(start.size()), count);
    // Exactly count fields are required: with count 4, an ended line without its name gives 3 and
    // is refused; tabs inside the name stay in the last field.
    const std::optional<basics::DateTime> parsed =
        fields.size() == count ? ParseNoteTime(fields[0]) : std::nullopt;
    if (!parsed)
        return std::nullopt;
    // time is an out parameter, set only when the line parses this far.
    time = *parsed;
    return fields;
}

} // namespace

std::string LineOf(const RestartLine& line) {
    if (const Ended* ended = std::get_if<Ended>(&line))
        return std::string(kEnded) + NoteTimeText(ended->time) + '\t' + std::to_string(ended->pid) + '\t' +
               (ended->status ? std::to_string(*ended->status) : "-") + '\t' +
               OneLineText(ended->name, kNameBytes);
    if (const Follows* follows = std::get_if<Follows>(&line))
        return std::string(kFollows) + NoteTimeText(follows->time) + '\t' + std::to_string(follows->pid) +
               '\t' + OneLineText(follows->name, kNameBytes);
    // Reached only for Waits, the variant's last alternative.
    const Waits& waits = std::get<Waits>(line);
    return std::string(kWaits) + NoteTimeText(waits.time) + '\t' + std::to_string(waits.count) + '\t' +
           OneLineText(waits.name, kNameBytes);
}

std::optional<RestartLine> ParseRestartLine(std::string_view line) {
    basics::DateTime time = 0;
    // "# vexilo-record ended<TAB>time<TAB>1234<TAB>-<TAB>myserver" gives pid 1234, no status and
    // the name "myserver".
    if (const auto ended = Fields(line, kEnded, 4, time)) {
        const auto pid = ParseNoteNumber((*ended)[1]);
        const auto status = Status((*ended)[2]);
        if (pid && status)
            return Ended{time, *pid, *status, OneLineText((*ended)[3], kNameBytes)};
    } else if (const auto follows = Fields(line, kFollows, 3, time)) {
        if (const auto pid = ParseNoteNumber((*follows)[1]))
            return Follows{time, *pid, OneLineText((*follows)[2], kNameBytes)};
    } else if (const auto waits = Fields(line, kWaits, 3, time)) {
        if (const auto count = ParseNoteNumber((*waits)[1]))
            return Waits{time, *count, OneLineText((*waits)[2], kNameBytes)};
    }
    return std::nullopt;
}

} // namespace vexilo::recorder
