#include "OomKills.h"

#include "LineText.h"
#include "NoteLine.h"
#include "StrictInt.h"

namespace vexilo::recorder {
namespace {

constexpr std::string_view kLineStart = "# vexilo-record oom-kill\t";
constexpr std::size_t kNameBytes = 128;

} // namespace

std::string OomKillLine(const OomKill& kill) {
    return std::string(kLineStart) + NoteTimeText(kill.time) + '\t' + std::to_string(kill.pid) + '\t' +
           OneLineText(kill.name, kNameBytes);
}

std::optional<OomKill> ParseOomKillLine(std::string_view line) {
    if (!line.starts_with(kLineStart))
        return std::nullopt;
    const std::vector<std::string_view> fields = NoteFields(line.substr(kLineStart.size()), 3);
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<basics::DateTime> time = ParseNoteTime(fields[0]);
    const std::optional<std::uint32_t> pid = ParseNoteNumber(fields[1]);
    if (!time || !pid)
        return std::nullopt;
    return OomKill{*time, *pid, OneLineText(fields[2], kNameBytes)};
}

std::optional<KernelOomRecord> ParseKernelOomRecord(std::string_view record) {
    // The prefix's fields: priority and facility, sequence number, time.
    const std::size_t text = record.find(';');
    if (text == std::string_view::npos)
        return std::nullopt;
    std::string_view prefix = record.substr(0, text);
    for (int field = 0; field < 2 && prefix.find(',') != std::string_view::npos; ++field)
        prefix.remove_prefix(prefix.find(',') + 1);
    const std::optional<std::int64_t> micros = basics::ParseStrictInt(prefix.substr(0, prefix.find(',')));
    std::string_view message = record.substr(text + 1);
    message = message.substr(0, message.find('\n')); // continuation lines: the record's key=value pairs
    // "Out of memory: Killed process 1234 (name) total-vm:..." since 5.1,
    // "Killed process 1234 (name) total-vm:..." before.
    constexpr std::string_view kKilled = "Killed process ";
    const std::size_t at = message.find(kKilled);
    if (!micros || *micros < 0 || at == std::string_view::npos)
        return std::nullopt;
    message.remove_prefix(at + kKilled.size());
    const std::size_t open = message.find(" (");
    // The name is the process's comm: 15 bytes at most, which may hold ") ";
    // the figures that follow it begin with total-vm.
    std::size_t close = message.find(") total-vm:", open);
    if (close == std::string_view::npos)
        close = message.find(") ", open);
    const std::optional<std::uint32_t> pid = ParseNoteNumber(message.substr(0, open));
    if (!pid || open == std::string_view::npos || close == std::string_view::npos)
        return std::nullopt;
    return KernelOomRecord{*pid, std::string(message.substr(open + 2, close - open - 2)),
                           static_cast<std::uint64_t>(*micros)};
}

} // namespace vexilo::recorder
