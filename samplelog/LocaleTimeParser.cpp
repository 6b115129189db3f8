/*
 * Learns, once at construction, the fixed layout of the platform's locale date-time text, so most
 * log times can be read by checking fixed byte positions instead of calling the platform's parser.
 * Learn renders two sample times twelve hours apart and cuts them into digit and non-digit runs.
 * It maps each number run to a field by its digits and treats a word that differs between the two
 * as the AM/PM marker. It then checks that the learned layout reproduces the platform's text for
 * several times. Compile turns the pieces into templates. Parse tries those templates and falls
 * back to ParseLocaleDateTime when none matches.
 */
#include "LocaleTimeParser.h"

#include "LocaleTime.h"

#include <cstdio>

namespace vexilo::samplelog {
namespace {

// Every number in it differs from the others, so each can be told apart.
const std::tm kAfternoon = basics::CivilTime(2033, 11, 22, 13, 44, 55);
// Twelve hours before kAfternoon with all else equal, so the only word that can differ between the
// two renderings is the AM/PM marker.
const std::tm kMorning = basics::CivilTime(2033, 11, 22, 1, 44, 55);

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text cut into runs of digits and runs of anything else.
std::vector<std::string> Runs(const std::string& text) {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        // Example: "22.11.2033 13:44:55" cuts into "22", ".", "11", ".", "2033", " ", "13", ":",
        // "44", ":", "55".
        while (j < text.size() && IsDigit(text[j]) == IsDigit(text[i]))
            ++j;
        runs.push_back(text.substr(i, j - i));
        i = j;
    }
    return runs;
}

} // namespace

LocaleTimeParser::LocaleTimeParser() {
    // When learning fails, pieces_ is cleared and no template is compiled, so no partial layout is
    // kept.
    if (Learn())
        Compile();
    else
        pieces_.clear();
}

void LocaleTimeParser::Compile() {
    // Without an AM/PM word there is one template. With one there are two, a morning and an
    // afternoon template, each carrying its word as literal bytes.
    for (const bool afternoon : am_.empty() ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
        Template layout;
        layout.afternoon = afternoon;
        for (const Piece& piece : pieces_) {
            // The piece's byte offset in the template text.
            const auto at = static_cast<std::uint32_t>(layout.text.size());
            if (piece.field == Field::Literal || piece.field == Field::AmPm) {
                const std::string& literal =
                    piece.field == Field::Literal ? piece.literal : (afternoon ? pm_ : am_);
                // Each literal byte's offset is recorded so that ParseWith compares only those
                // bytes.
                for (std::uint32_t i = 0; i < literal.size(); ++i)
                    layout.literal.push_back(at + i);
                layout.text += literal;
                continue;
            }
            // Numbers have fixed widths, 4 for a four-digit year and 2 otherwise, with zeros
            // holding their place. For "22.11.2033 13:44:55" the numbers sit at offsets 0, 3, 6,
            // 11, 14 and 17, and the literal bytes at 2, 5, 10, 13 and 16.
            const std::uint32_t width = piece.field == Field::Year4 ? 4 : 2;
            layout.numbers.push_back({piece.field, at, width});
            layout.text.append(width, '0');
        }
        templates_.push_back(std::move(layout));
    }
}

bool LocaleTimeParser::Learn() {
    const std::string afternoon = FormatLocaleDateTime(basics::EncodeDateTime(kAfternoon));
    const std::string morning = FormatLocaleDateTime(basics::EncodeDateTime(kMorning));
    const std::vector<std::string> runs = Runs(afternoon);
    const std::vector<std::string> morningRuns = Runs(morning);
    // A different number of runs means the layout is not fixed.
    if (runs.size() != morningRuns.size())
        return false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string& run = runs[i];
        if (!IsDigit(run[0])) {
            if (run == morningRuns[i]) {
                pieces_.push_back({Field::Literal, run});
            } else { // the only words that change from 1:44 to 13:44
                // A second differing word means there is no single morning/afternoon pair.
                if (!am_.empty())
                    return false;
                am_ = morningRuns[i];
                pm_ = run;
                pieces_.push_back({Field::AmPm, {}});
            }
            continue;
        }
        // Runs are matched against the afternoon text. Since its numbers all differ, "13" can only
        // be the 24-hour hour and "01" the zero-padded 12-hour hour. Unpadded forms such as "1"
        // match nothing.
        static const std::pair<const char*, Field> kNumbers[] = {
            {"22", Field::Day},    {"11", Field::Month},  {"2033", Field::Year4}, {"33", Field::Year2},
            {"13", Field::Hour24}, {"01", Field::Hour12}, {"44", Field::Minute},  {"55", Field::Second}};
        bool isNumberField = false;
        // At most one entry can match, because the entries' digits all differ.
        for (const auto& [digits, field] : kNumbers)
            if (run == digits) {
                pieces_.push_back({field, {}});
                isNumberField = true;
            }
        if (!isNumberField)
            return false; // unpadded numbers or other digits: no fixed layout
    }
    // The layout must render known date-times exactly as the platform does.
    for (const std::tm& t :
         {kAfternoon, kMorning, basics::CivilTime(2000, 1, 1, 0, 0, 0),
          basics::CivilTime(1999, 12, 31, 23, 59, 59), basics::CivilTime(2024, 2, 29, 12, 0, 0),
          basics::CivilTime(2010, 7, 4, 0, 30, 9), basics::CivilTime(2068, 5, 6, 7, 8, 9),
          basics::CivilTime(1970, 10, 10, 10, 10, 10)})
        if (Render(t) != FormatLocaleDateTime(basics::EncodeDateTime(t)))
            return false;
    // Reached only when every check time, midnight and noon among them, renders both ways alike.
    return true;
}

std::string LocaleTimeParser::Render(const std::tm& time) const {
    std::string text;
    char number[16];
    for (const Piece& piece : pieces_) {
        int value = 0, width = 2;
        switch (piece.field) {
        case Field::Literal:
            text += piece.literal;
            continue;
        case Field::AmPm:
            // Hours 0–11 take the morning word and 12–23 the afternoon word.
            text += time.tm_hour < 12 ? am_ : pm_;
            continue;
        case Field::Day:
            value = time.tm_mday;
            break;
        case Field::Month:
            value = time.tm_mon + 1;
            break;
        case Field::Year4:
            value = time.tm_year + 1900, width = 4;
            break;
        case Field::Year2:
            value = (time.tm_year + 1900) % 100;
            break;
        case Field::Hour24:
            value = time.tm_hour;
            break;
        case Field::Hour12:
            // Hours 0 and 12 render as 12, and hour 13 as 1.
            value = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
            break;
        case Field::Minute:
            value = time.tm_min;
            break;
        case Field::Second:
            value = time.tm_sec;
            break;
        }
        // The number is zero-padded to its width: 7 gives "07", and a width of 4 gives "2033".
        std::snprintf(number, sizeof number, "%0*d", width, value);
        text += number;
    }
    return text;
}

// The first template whose length, literal bytes and digits match is used. False means none
// matched, and Parse then falls back to the platform.
bool LocaleTimeParser::ParseFast(std::string_view text, basics::DateTime& value, bool& valid) const {
    for (const Template& layout : templates_)
        if (ParseWith(layout, text, value, valid))
            return true;
    return false;
}

bool LocaleTimeParser::ParseWith(const Template& layout, std::string_view text, basics::DateTime& value,
                                 bool& valid) const {
    if (text.size() != layout.text.size())
        return false;
    for (const std::uint32_t at : layout.literal)
        if (text[at] != layout.text[at])
            return false;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    bool twelveHour = false;
    for (const Slot& slot : layout.numbers) {
        int number = 0;
        for (std::uint32_t i = slot.offset; i < slot.offset + slot.width; ++i) {
            const int digit = text[i] - '0';
            // A non-digit means this template does not match. The method returns false rather than
            // invalid, so another template or the platform parser can try.
            if (digit < 0 || digit > 9)
                return false;
            number = number * 10 + digit;
        }
        switch (slot.field) {
        case Field::Day:
            day = number;
            break;
        case Field::Month:
            month = number;
            break;
        case Field::Year4:
            year = number;
            break;
        case Field::Year2:
            // Example: "68" reads as 2068 and "69" as 1969.
            year = number + (number < 69 ? 2000 : 1900);
            break; // the C library's rule
        case Field::Hour24:
            hour = number;
            break;
        case Field::Hour12:
            hour = number, twelveHour = true;
            break;
        case Field::Minute:
            minute = number;
            break;
        case Field::Second:
            second = number;
            break;
        case Field::Literal:
        case Field::AmPm:
            break;
        }
    }
    // Example: "12" under AM becomes 0, "12" under PM becomes 12, and "01" under PM becomes 13.
    if (twelveHour) {
        valid = hour >= 1 && hour <= 12;
        hour = hour % 12 + (layout.afternoon ? 12 : 0);
    } else {
        valid = hour <= 23;
    }
    valid = valid && minute <= 59 && second <= 59 && basics::IsValidCalendarDate(year, month, day);
    // Text shaped like the template but naming no real date or time returns true with valid false,
    // so Parse reports failure without trying the platform parser.
    if (!valid)
        return true;
    // The last date's encoding is kept, so consecutive lines from the same day skip encoding the
    // date again. When the cached day number is negative, the full encoding is used instead.
    if (year != cachedYear_ || month != cachedMonth_ || day != cachedDay_) {
        cachedDate_ = basics::EncodeDateTime(basics::CivilTime(year, month, day, 0, 0, 0));
        cachedYear_ = year, cachedMonth_ = month, cachedDay_ = day;
    }
    // The same sum EncodeDateTime makes, so both give the very same number.
    value = cachedDate_ >= 0
                ? cachedDate_ + ((hour * 60.0 + minute) * 60.0 + second) / basics::kSecondsPerDay
                : basics::EncodeDateTime(basics::CivilTime(year, month, day, hour, minute, second));
    return true;
}

bool LocaleTimeParser::Parse(std::string_view text, basics::DateTime& value, bool* usedFastPath) const {
    bool valid = false;
    // The fast result counts only when a layout was learned and the text matched a template.
    // Otherwise ParseLocaleDateTime decides.
    const bool fast = HasFastLayout() && ParseFast(text, value, valid);
    if (usedFastPath)
        *usedFastPath = fast;
    return fast ? valid : ParseLocaleDateTime(text, value);
}

} // namespace vexilo::samplelog
