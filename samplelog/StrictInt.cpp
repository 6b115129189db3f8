#include "StrictInt.h"

#include "AppError.h"

#include <charconv>

namespace vexilo {

std::optional<std::int64_t> ParseStrictInt(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1); // from_chars takes '-' but not '+'
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && text.front() == '+'))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::int64_t StrToInt(std::string_view text) {
    if (const auto value = ParseStrictInt(text))
        return *value;
    throw NotAnInteger(text);
}

} // namespace vexilo
