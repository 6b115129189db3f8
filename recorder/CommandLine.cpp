/*
 * Adds the recorder's command-line options that read numbers with units, and provides two
 * validators. WithUnits builds a CLI11 transform that rewrites the option's text in place into a
 * plain number, the value times its unit's factor, before CLI11 stores it in the bound double.
 * Each Add...Option function gives WithUnits its own unit table. LogPartOptions binds --skip and
 * --until and keeps the --until option, so Part can tell a given value from an absent one.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace vexilo::recorder {
namespace {

using Units = std::vector<std::pair<std::string, double>>;

// A number of zero or more with a unit after it ("5MiB", "2.5 h"), turned
// into the plain number the option then reads: the number times the unit's
// factor. CLI11's own AsNumberWithUnit would do, but it writes the product
// with six digits (1 GiB is 1048580 KiB to it).
CLI::Validator WithUnits(Units units, bool unitRequired, const std::string& names) {
    // The lambda owns its unit table by value, since it lives on in the validator after this call
    // returns.
    auto convert = [units = std::move(units), unitRequired](std::string& text) -> std::string {
        double value = 0;
        const char* end = text.data() + text.size();
        // from_chars reads the leading number and leaves rest at whatever follows, so "2.5 h"
        // stops at the space.
        const auto [rest, error] = std::from_chars(text.data(), end, value);
        // NaN, infinities and negatives are refused; a returned text is CLI11's error message, and
        // an empty one means success.
        if (error != std::errc() || !std::isfinite(value) || value < 0)
            return "not a number of zero or more: " + text;
        std::string_view unit(rest, static_cast<std::size_t>(end - rest));
        // Spaces may come before the unit but not after it: "5MiB " matches no unit.
        while (unit.starts_with(' '))
            unit.remove_prefix(1);
        double factor = 0;
        // The match is exact and case-sensitive: "mib" is not a unit.
        for (const auto& [name, size] : units)
            if (unit == name)
                factor = size;
        // A bare number stands as it is only where the option allows it: "45" as a duration is 45
        // seconds, but "500" as a size is refused.
        if (unit.empty() && !unitRequired)
            factor = 1;
        // A factor of 0 means that no unit matched, since every factor in the tables is positive.
        if (factor == 0)
            return "not a unit here: " + text;
        char number[32];
        // to_chars without a precision writes the shortest text that reads back as the same
        // double, so 1 GiB becomes exactly 1048576.
        const auto written = std::to_chars(number, number + sizeof number, value * factor);
        text.assign(number, written.ptr);
        return {};
    };
    return CLI::Validator(convert, names, "units");
}

} // namespace

CLI::Option* AddDurationOption(CLI::App& app, const std::string& name, double& seconds,
                               const std::string& description) {
    // For example, "2h" becomes 7200, and a bare "45" stays 45.
    return app.add_option(name, seconds, description)
        ->transform(
            WithUnits({{"s", 1}, {"m", 60}, {"h", 3600}, {"d", basics::kSecondsPerDay}}, false, "DURATION"));
}

CLI::Option* AddRateOption(CLI::App& app, const std::string& name, double& kibPerHour,
                           const std::string& description) {
    // Rates are held in KiB, so "5MiB/h" becomes 5120.
    const Units units = {{"KiB", 1}, {"MiB", 1024}, {"GiB", 1024 * 1024}};
    Units perHour = units;
    // Each unit also gets a "/h" form with the same factor; the loop walks units, so appending to
    // perHour does not disturb it.
    for (const auto& [unit, kib] : units)
        perHour.emplace_back(unit + "/h", kib);
    return app.add_option(name, kibPerHour, description)->transform(WithUnits(perHour, true, "RATE"));
}

CLI::Option* AddSizeOption(CLI::App& app, const std::string& name, double& kib,
                           const std::string& description) {
    // A unit is required here: "500MiB" becomes 512000.
    return app.add_option(name, kib, description)
        ->transform(WithUnits({{"KiB", 1}, {"MiB", 1024}, {"GiB", 1024 * 1024}}, true, "SIZE"));
}

CLI::Option* AddPercentOption(CLI::App& app, const std::string& name, double& percent,
                              const std::string& description) {
    // The "%" sign is optional and changes nothing: "10%" and "10" both give 10.
    return app.add_option(name, percent, description)->transform(WithUnits({{"%", 1}}, false, "PERCENT"));
}

void LogPartOptions::Add(CLI::App& app, const std::string& skipHelp, const std::string& untilHelp) {
    AddDurationOption(app, "--skip", skip_, skipHelp);
    // The option pointer is kept because until_ alone cannot tell an absent --until from "--until
    // 0".
    untilOption_ = AddDurationOption(app, "--until", until_, untilHelp);
}

LogPart LogPartOptions::Part() const {
    LogPart choice{skip_, std::nullopt};
    // count reports how often --until appeared, which is known only after parsing.
    if (untilOption_->count() > 0)
        choice.untilSeconds = until_;
    return choice;
}

CLI::Validator LabelValidator() {
    constexpr std::size_t kLongest = 64;
    return CLI::Validator(
        [](const std::string& label) -> std::string {
            const auto safe = [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("-_.:/@+").find(c) != std::string_view::npos;
            };
            // The label fails if it is empty, longer than 64 characters, or holds any character
            // other than an ASCII letter, a digit or one of the seven signs listed; so any
            // non-ASCII byte fails.
            if (label.empty() || label.size() > kLongest || !std::ranges::all_of(label, safe))
                return "a label is 1 to " + std::to_string(kLongest) +
                       " letters, digits and - _ . : / @ + (a name such as the service's)";
            return {};
        },
        "");
}

CLI::Validator SvgNameValidator() {
    return CLI::Validator(
        [](const std::string& name) -> std::string {
            // Only the last four characters are lowercased and compared, so "plot.SVG" passes; a
            // name shorter than four characters is compared whole and fails.
            std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : name;
            std::ranges::transform(suffix, suffix.begin(),
                                   [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
            if (suffix == ".svg")
                return {};
            return "plot writes SVG, so its file name ends in .svg; rsvg-convert (Debian's librsvg2-bin) "
                   "turns it into a PNG: rsvg-convert -o " +
                   name + " FILE.svg";
        },
        "");
}

} // namespace vexilo::recorder
