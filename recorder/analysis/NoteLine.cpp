/*
 * Writes and reads the parts every recorder event line shares: a local time to the millisecond in
 * one fixed shape, tab-separated fields whose last keeps any further tabs, and unsigned 32-bit
 * numbers. Each kind's parser checks its own start, then splits the rest with NoteFields and reads
 * the fields with ParseNoteTime and ParseNoteNumber.
 */
#include "NoteLine.h"

#include "StrictInt.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace vexilo::recorder {
namespace {

// Digits only, no sign or space: the number at text[at, at + count).
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (const char c : text.substr(at, count)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string NoteTimeText(basics::DateTime time) {
    const std::tm t = basics::DecodeDateTime(time);
    char text[96]; // room for any int the compiler cannot rule out
    // std::tm counts years from 1900 and months from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, basics::MillisecondOf(time));
    return text;
}

std::optional<basics::DateTime> ParseNoteTime(std::string_view text) {
    constexpr std::string_view kShape = "0000-00-00 00:00:00.000";
    if (text.size() != kShape.size())
        return std::nullopt;
    // A '0' in kShape stands for any character, which Digits checks later; every other character
    // must match exactly, so a slash in place of a dash is refused.
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] != '0' && text[i] != kShape[i])
            return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    const auto ms = Digits(text, 20, 3);
    // The milliseconds, three digits, are already 0 to 999; seconds above 59 are refused.
    if (!year || !month || !day || !hour || !minute || !second || !ms ||
        !basics::IsValidCalendarDate(*year, *month, *day) || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return basics::EncodeDateTime(basics::CivilTime(*year, *month, *day, *hour, *minute, *second), *ms);
}

std::vector<std::string_view> NoteFields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields;
    // Stops after count - 1 splits, so with count 3 "a\tb\tc\td" gives "a", "b", "c\td"; fewer
    // tabs give fewer fields, and at least one field always comes back.
    while (fields.size() + 1 < count) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            break;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line); // the last takes the rest
    return fields;
}

std::optional<std::uint32_t> ParseNoteNumber(std::string_view text) {
    const std::optional<std::int64_t> number = basics::ParseStrictInt(text);
    // Bounding to 0..4294967295 first means the cast never wraps.
    if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

} // namespace vexilo::recorder
