#pragma once

#include "DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexilo::samplelog {

// Reads the log's time text as ParseLocaleDateTime does, but fast: once, it
// learns the layout the locale writes (which numbers stand where, and the
// AM/PM words) from the platform's own rendering of known date-times. A text
// in exactly that layout is read directly; anything else is handed to
// ParseLocaleDateTime, so both always agree. Where the layout cannot be
// learned (month names, other digits), every text goes the slow way.
class LocaleTimeParser {
public:
    LocaleTimeParser(); // learns the layout of the locale in force now

    // usedFastPath, when given, tells whether the text was read directly.
    bool Parse(std::string_view text, basics::DateTime& value, bool* usedFastPath = nullptr) const;
    bool HasFastLayout() const { return !pieces_.empty(); }

private:
    enum class Field { Literal, Day, Month, Year4, Year2, Hour24, Hour12, Minute, Second, AmPm };
    struct Piece {
        Field field;
        std::string literal; // for Literal
    };

    // The layout laid out at fixed places: every number has a fixed width,
    // so a text in the layout has a fixed length (one for AM, one for PM).
    struct Slot {
        Field field;
        std::uint32_t offset, width;
    };
    struct Template {
        std::string text;                   // the literal characters at their places
        std::vector<std::uint32_t> literal; // where they are
        std::vector<Slot> numbers;
        bool afternoon = false;
    };

    bool Learn();
    void Compile();
    std::string Render(const std::tm& time) const;
    // True when the text is in the layout; valid says whether it is a date.
    bool ParseFast(std::string_view text, basics::DateTime& value, bool& valid) const;
    bool ParseWith(const Template& layout, std::string_view text, basics::DateTime& value, bool& valid) const;

    std::vector<Piece> pieces_;
    std::string am_, pm_;
    std::vector<Template> templates_;
    // Consecutive lines of a log mostly share their date.
    mutable int cachedYear_ = 0, cachedMonth_ = 0, cachedDay_ = 0;
    mutable basics::DateTime cachedDate_ = 0;
};

} // namespace vexilo::samplelog
