// vexilo-record: records a process's memory and the machine's CPU load into
// the same log the Vexilo window writes and reads, without a window.
#include "Record.h"
#include "Report.h"
#include "Units.h"

#include <CLI/CLI.hpp>
#include <clocale>
#include <iostream>

namespace {

// What a command line that does not parse gives: --help and --version their
// text and 0; anything else the error, the usage and status 2.
int ParseFailed(const CLI::App& app, const CLI::ParseError& error) {
    if (error.get_exit_code() == 0)
        return app.exit(error);
    std::cerr << app.get_name() << ": " << error.what() << "\n" << app.help();
    return vexilo::recorder::kUsage;
}

int Main(int argc, char** argv) {
    using vexilo::recorder::RecordOptions;
    RecordOptions options;
    CLI::App app{"Records the resident memory of one process, and the machine's CPU load, into a Vexilo "
                 "log: the same tab-separated log the Vexilo window writes, and charts when it is named in "
                 "its file field.\n\n"
                 "  vexilo-record [OPTIONS] -p PID\n"
                 "  vexilo-record [OPTIONS] -n NAME\n"
                 "  vexilo-record [OPTIONS] -- COMMAND [ARG...]",
                 "vexilo-record"};
    app.set_version_flag("--version", VEXILO_VERSION);
    std::uint32_t pid = 0;
    std::string name;
    auto* pidOption =
        app.add_option("-p,--pid", pid, "Watch the running process PID")->check(CLI::PositiveNumber);
    auto* nameOption = app.add_option("-n,--name", name,
                                      "Watch the process of that name; when several have it, list them and "
                                      "exit with status 2");
    pidOption->excludes(nameOption);
    app.add_option("-i,--interval", options.intervalMs, "Milliseconds between samples, 10 to 100000")
        ->check(CLI::Range(10, 100000))
        ->capture_default_str();
    app.add_option("-o,--output", options.output,
                   "The log; an existing log is continued after its last line (default: "
                   "vexilo-PID-YYYYmmdd-HHMMSS.log here)");
    app.add_option("-d,--duration", options.durationSeconds, "Stop after this many seconds")
        ->check(CLI::PositiveNumber);
    app.add_flag("-q,--quiet", options.quiet, "No status line and no summary; errors only");
    app.footer(
        "With -- COMMAND, the command is started with the recorder's standard streams, sampled from "
        "its start to its end, and its exit status is the recorder's (128+N after signal N). Ctrl-C, "
        "a termination request or a hang-up ends the recording on a whole line.\n\n"
        "Exit status: 0 done; 1 the process is not there or cannot be read, or the log cannot be "
        "written; 2 a bad option, or a name several processes have; 127 the command cannot be "
        "started; otherwise the command's own.\n\n"
        "vexilo-record report [--skip DURATION] [--until DURATION] [--max-growth RATE] [--json] LOG...\n"
        "reports on logs: see vexilo-record report --help.");
    app.prefix_command(); // all after the options, and after --, is the command
    try {
        app.parse(argc, argv);
        options.command = app.remaining();
        if (!options.command.empty() && options.command.front() == "--")
            options.command.erase(options.command.begin());
        const int targets = (pidOption->count() > 0) + (nameOption->count() > 0) + !options.command.empty();
        if (targets != 1)
            throw CLI::ValidationError("Name exactly one of -p PID, -n NAME or -- COMMAND");
    } catch (const CLI::ParseError& error) {
        return ParseFailed(app, error);
    }
    if (pidOption->count() > 0)
        options.pid = pid;
    if (nameOption->count() > 0)
        options.name = name;
    return vexilo::recorder::Record(options);
}

// vexilo-record report [options] LOG...
int ReportMain(int argc, char** argv) {
    using vexilo::recorder::ReportOptions;
    ReportOptions options;
    CLI::App app{"Reports each log's samples, memory, CPU load and memory trend (a least-squares line of "
                 "current memory against time), over the whole log or a stretch of it. Any Vexilo log "
                 "will do, the window's or the recorder's; it is read under the current locale, as the "
                 "window reads it.",
                 "vexilo-record report"};
    std::string skip, until, maxGrowth;
    app.add_option("logs", options.logs, "The logs")->required();
    app.add_option("--skip", skip,
                   "Leave out the samples before this time from the log's first sample "
                   "(90s, 10m, 2h): the warm-up");
    app.add_option("--until", until, "Leave out the samples after this time from the log's first sample");
    app.add_option("--max-growth", maxGrowth,
                   "Exit with status 3 when a log's memory grows faster than RATE (5MiB/h, 512KiB/h) on a "
                   "straight line that fits: one that explains at least half the spread of the values "
                   "(R² of 0.5 or more)");
    app.add_flag("--json", options.json, "One JSON object a line, one per log, with the same figures");
    app.footer("Exit status: 0 done; 1 a log cannot be read or has no samples in the stretch; 2 a bad "
               "option, duration or rate; 3 a log grows faster than --max-growth.");
    try {
        app.parse(argc, argv);
        const auto duration = [](const std::string& text, const char* option) {
            const auto seconds = vexilo::ParseDuration(text);
            if (!seconds)
                throw CLI::ValidationError(option, "not a duration: " + text);
            return *seconds;
        };
        if (!skip.empty())
            options.skipSeconds = duration(skip, "--skip");
        if (!until.empty())
            options.untilSeconds = duration(until, "--until");
        if (!maxGrowth.empty()) {
            options.maxGrowthPerHour = vexilo::ParseRate(maxGrowth);
            if (!options.maxGrowthPerHour)
                throw CLI::ValidationError("--max-growth", "not a rate: " + maxGrowth);
        }
    } catch (const CLI::ParseError& error) {
        return ParseFailed(app, error);
    }
    return vexilo::recorder::Report(options);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");      // the log's date and time in the user's form...
    std::setlocale(LC_NUMERIC, "C"); // ...and the recorder's own figures in its own
    if (argc > 1 && std::string_view(argv[1]) == "report")
        return ReportMain(argc - 1, argv + 1);
    return Main(argc, argv);
}
