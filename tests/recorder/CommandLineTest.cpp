// The option parsers the recorder's commands share.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Parses one option's value as the program does; none when it is refused.
template <typename Add> std::optional<double> Parse(Add add, const std::string& text) {
    CLI::App app;
    double value = -1;
    add(app, "--value", value, "");
    // CLI::ParseError is the base of the errors CLI11 throws when it refuses a value, so any
    // refusal becomes nullopt.
    try {
        app.parse(std::vector<std::string>{text, "--value"}); // CLI11 takes them last to first
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    return value;
}

TEST(CommandLine, DurationsAndRates) {
    // Bare numbers are seconds and units are one lower-case letter. A space before the unit is
    // accepted ("5 h" is 5 × 3600 = 18000), but an upper-case unit, a negative value or an empty
    // text is refused.
    const std::pair<const char*, std::optional<double>> durations[] = {
        {"90s", 90},
        {"10m", 600},
        {"2h", 7200},
        {"1d", 86400},
        {"45", 45},
        {"2.5m", 150},
        {"0", 0},
        {"", std::nullopt},
        {"-5s", std::nullopt},
        {"5x", std::nullopt},
        {"5 h", 18000},
        {"5H", std::nullopt},
        {"1.5", 1.5},
    };
    for (const auto& [text, seconds] : durations)
        EXPECT_EQ(Parse(vexilo::recorder::AddDurationOption, text), seconds) << text;
    // Rates come out in KiB an hour: 5MiB/h is 5 × 1024 = 5120, and a rate with no time part
    // counts as per hour. Decimal MB, per-second and lower-case units are refused.
    const std::pair<const char*, std::optional<double>> rates[] = {
        {"5MiB/h", 5 * 1024.0},    {"512KiB/h", 512},         {"1GiB/h", 1024.0 * 1024},
        {"1.5 MiB/h", 1.5 * 1024}, {"5MiB", 5 * 1024.0},      {"5MB/h", std::nullopt},
        {"5", std::nullopt},       {"-1MiB/h", std::nullopt}, {"5MiB/s", std::nullopt},
        {"5mib/h", std::nullopt},
    };
    for (const auto& [text, kib] : rates)
        EXPECT_EQ(Parse(vexilo::recorder::AddRateOption, text), kib) << text;
}

} // namespace
