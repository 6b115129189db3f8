/*
 * Parses decimal integers of 19 or more digits without overflowing, and converts text to an
 * integer or throws NotAnInteger. ParseStrictInt passes long texts to ParseLongStrictInt, and
 * StrictIntOrThrow wraps ParseStrictInt.
 */
#include "StrictInt.h"

#include "AppError.h"

#include <limits>

namespace vexilo::basics {

std::optional<std::int64_t> detail::ParseLongStrictInt(std::string_view digits, bool negative) {
    // Accumulate as a negative number, whose range is one larger.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char c : digits) {
        const int digit = c - '0';
        // Stops before value * 10 - digit could pass kMin. Integer division of the negative kMin +
        // digit truncates towards zero, which makes it the ceiling of the exact bound, so equality
        // is still allowed.
        if (digit < 0 || digit > 9 || value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    // A positive text whose magnitude is 9223372036854775808 reaches kMin, and negating kMin would
    // overflow, so it fails. "-9223372036854775808" returns kMin.
    if (!negative && value == kMin)
        return std::nullopt;
    return negative ? value : -value;
}

std::int64_t StrictIntOrThrow(std::string_view text) {
    if (const auto value = ParseStrictInt(text))
        return *value;
    throw NotAnInteger(text);
}

} // namespace vexilo::basics
