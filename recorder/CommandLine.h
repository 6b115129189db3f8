#pragma once

#include "LogPart.h"

#include <CLI/CLI.hpp>
#include <string>

namespace vexilo::recorder {

// An option that takes a duration: "90s", "10m", "2h", "1d", or plain
// seconds ("45", "2.5"); none below zero.
CLI::Option* AddDurationOption(CLI::App& app, const std::string& name, double& seconds,
                               const std::string& description);
// An option that takes a memory growth rate, held in KiB an hour: "5MiB/h",
// "512 KiB/h", "1GiB/h"; the "/h" may be left out.
CLI::Option* AddRateOption(CLI::App& app, const std::string& name, double& kibPerHour,
                           const std::string& description);
// --skip and --until, as report and plot take them: the part of each log
// that counts, in durations from its first sample.
class LogPartOptions {
public:
    void Add(CLI::App& app, const std::string& skipHelp, const std::string& untilHelp);
    LogPart Part() const; // once the command line is parsed

private:
    double skip_ = 0, until_ = 0;
    CLI::Option* untilOption_ = nullptr;
};

// An option that takes a size, held in KiB: "500MiB", "2 GiB", "800KiB".
CLI::Option* AddSizeOption(CLI::App& app, const std::string& name, double& kib,
                           const std::string& description);
// An option that takes a percentage: "10%" or "10".
CLI::Option* AddPercentOption(CLI::App& app, const std::string& name, double& percent,
                              const std::string& description);

// --label: a short name of safe characters, as a Prometheus label's value
// goes into every scrape.
CLI::Validator LabelValidator();
// plot's -o: the picture is SVG, so its name says so.
CLI::Validator SvgNameValidator();

} // namespace vexilo::recorder
