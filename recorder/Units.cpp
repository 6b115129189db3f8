/*
 * Turns command-line text into numbers: a duration in seconds and a memory growth rate in KiB an
 * hour. Both parsers share Number, which reads a non-negative finite number and hands back the
 * unit text after it with spaces skipped. Each parser then looks that unit up in a small table and
 * multiplies.
 */
#include "Units.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace vexilo {
namespace {

// The number at the start of text, and the rest after it and any spaces.
std::optional<std::pair<double, std::string_view>> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading space or '+', so " 5" and "+5" are refused, as are "-5", "inf"
    // and "nan".
    if (error != std::errc() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    std::string_view rest = text.substr(static_cast<std::size_t>(end - text.data()));
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return std::pair{value, rest};
}

} // namespace

std::optional<double> ParseDuration(std::string_view text) {
    const auto number = Number(text);
    if (!number)
        return std::nullopt;
    const auto [value, unit] = *number;
    const std::pair<std::string_view, double> units[] = {
        {"", 1}, {"s", 1}, {"m", 60}, {"h", 3600}, {"d", 86400}};
    for (const auto& [name, seconds] : units)
        if (unit == name)
            return value * seconds;
    return std::nullopt;
}

std::optional<double> ParseRate(std::string_view text) {
    const auto number = Number(text);
    if (!number)
        return std::nullopt;
    auto [value, unit] = *number;
    // Only a trailing "/h" is dropped, so "5MiB/h" and "5MiB" both give 5120, while "5MiB/s"
    // matches no unit.
    if (unit.ends_with("/h"))
        unit.remove_suffix(2);
    const std::pair<std::string_view, double> units[] = {{"KiB", 1}, {"MiB", 1024}, {"GiB", 1024 * 1024}};
    for (const auto& [name, kib] : units)
        if (unit == name)
            return value * kib;
    return std::nullopt;
}

} // namespace vexilo
