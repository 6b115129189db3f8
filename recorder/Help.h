#pragma once

#include "Failure.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

// The help as a man page wants it: the main command's forms as one usage
// block ("Usage:" then "or:" lines, help2man's SYNOPSIS), and an option's
// ties to others ("Needs: --metrics") on a line of their own under its text,
// not in the column of its name.
class HelpFormatter : public CLI::Formatter {
public:
    explicit HelpFormatter(std::vector<std::string> forms) : forms_(std::move(forms)) {}
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;

private:
    std::vector<std::string> forms_;
};

// The option of app nearest to a misspelt word ("--duraton": "--duration"),
// if one is near enough to be meant.
std::optional<std::string> NearestOption(const CLI::App& app, const std::string& word);

// What follows a command line that does not parse: one error line, the
// option meant where a word looks misspelt, and where the help is.
Failure UsageError(const CLI::App& app, const std::string& error, const std::vector<std::string>& args);

} // namespace vexilo::recorder
