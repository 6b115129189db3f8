// vexilo-record: records a process's memory and the machine's CPU load into
// the same log the Vexilo window writes and reads, without a window.
#include "CommandLine.h"
#include "Help.h"
#include "LineText.h"
#include "MarkChannel.h"
#include "Marks.h"
#include "Metrics.h"
#include "Plot.h"
#include "Record.h"
#include "Report.h"
#include "Trend.h"
#include "Verdict.h"

#include <CLI/CLI.hpp>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <utility>

namespace {

using vexilo::recorder::Failure;
using vexilo::recorder::RecordOptions;
using vexilo::recorder::ReportOptions;

// What a command line that does not parse gives: --help and --version their
// text and 0; anything else the error, the option meant, where the help is,
// and status 2.
int ParseFailed(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
    // CLI11 gives a zero exit code for --help and --version; app.exit prints their text and
    // returns that code.
    if (error.get_exit_code() == 0)
        return app.exit(error);
    // Every other parse error goes to UsageError with its message and the arguments after the
    // program name.
    return Say(
        vexilo::recorder::UsageError(app, error.what(), std::vector<std::string>(argv + 1, argv + argc)));
}

// The help text is built from the constants, so it states the limits the judging code uses.
const std::string kGrowthRule =
    "Whether memory grows is judged on its bottom: the lowest sample of each stretch of time (at most " +
    std::to_string(vexilo::recorder::kEnvelopeWindows) + " stretches over the run, of at least " +
    std::to_string(vexilo::recorder::kSamplesPerWindow) +
    " samples each), so what a collector frees or a batch gives back does not count. The answer is one of "
    "three: growing, with the rate of a robust (Theil-Sen) line through the bottoms, its 95% bounds and "
    "since "
    "when; not growing, when the bottom is flat or has levelled off after a rise (a warm-up, a one-time "
    "load) and stayed flat at least as long as it rose; or can't tell yet, when there are fewer than " +
    std::to_string(vexilo::recorder::kVerdictMinPoints) +
    " stretches, the bottom is levelling off, or the bounds do not settle it, with about how much longer it "
    "takes.";

// std::to_string of 0.5 gives "0.500000", and the substring keeps "0.5". The seconds are cast to
// int so that 30 reads "30" and not "30.000000".
const std::string kTrendRule =
    "--metrics also serves the least-squares trend of current memory: a line through "
    "every sample, given once there are at least " +
    std::to_string(vexilo::recorder::kTrendMinSamples) + " samples over at least " +
    std::to_string(static_cast<int>(vexilo::recorder::kTrendMinSeconds)) +
    " seconds and it explains at least half their spread (R² of " +
    std::to_string(vexilo::recorder::kTrendMinR2).substr(0, 3) + " or more).";

// Holds what the report subcommand parses. The option pointers let Run tell an option given as 0
// from one left out.
struct ReportCommand {
    ReportOptions options;
    vexilo::recorder::LogPartOptions part;
    double maxGrowth = 0, maxRegress = 0, maxPeak = 0;
    std::string baseline;
    CLI::Option *maxGrowthOption = nullptr, *baselineOption = nullptr, *maxRegressOption = nullptr,
                *maxPeakOption = nullptr;

    void Add(CLI::App& app) {
        CLI::App* report = app.add_subcommand(
            "report",
            "Reports each log's samples, memory, CPU load and memory trend, over the whole log or a "
            "part of it, and what its memory columns count (a recorder's line before its samples says, "
            "when that is not the window's rss of one process). Any Vexilo log will do, the window's or "
            "the recorder's; it is read under the current locale, as the window reads it. A part whose "
            "samples count two different things is refused: one trend across them means nothing.");
        // Unlike the recorder itself, which becomes a prefix command in Main, report is not one:
        // every word after it is parsed as its logs and options.
        report->prefix_command(false);
        // Required: at least one log must be named, or parsing fails.
        report->add_option("logs", options.logs, "The logs")->required();
        part.Add(*report,
                 "Leave out the samples before this time from the log's first sample (90s, 10m, 2h; plain "
                 "numbers are seconds): the warm-up",
                 "Leave out the samples after this time from the log's first sample");
        // The returned option is kept so that Run can check its count. Parsing the rate text into
        // KiB an hour is left to AddRateOption.
        maxGrowthOption = vexilo::recorder::AddRateOption(
            *report, "--max-growth", maxGrowth,
            "Exit with status 3 when a log's memory grows faster than RATE (5MiB/h, 512KiB/h): when even "
            "the lower bound of its rate is above RATE; with 0 when it is not growing or even the upper "
            "bound "
            "is below RATE; and with 4 when it can't tell yet");
        baselineOption = report->add_option(
            "--baseline", baseline,
            "Compare each log with this one, over the same part of each: samples, span, highest "
            "memory, memory at the end and growth, side by side with the differences. Logs that count "
            "different things (see \"measured\") are not compared.");
        maxRegressOption = vexilo::recorder::AddPercentOption(
            *report, "--max-regress", maxRegress,
            "With --baseline: exit with status 3 when a log's highest memory is more than PERCENT (10% or "
            "10) above the baseline's, or when it is growing and even its rate's lower bound is above the "
            "baseline's rate by "
            "more than PERCENT of the baseline's highest memory an hour");
        // --max-regress without --baseline is refused at parse time.
        maxRegressOption->needs(baselineOption);
        maxPeakOption = vexilo::recorder::AddSizeOption(
            *report, "--max-peak", maxPeak,
            "Exit with status 3 when a log's highest memory is above SIZE (500MiB, 2GiB, 800KiB)");
        report
            ->add_flag("--by-mark", options.byMark,
                       "A row for each phase of the whole log, from one mark (a line a program sent "
                       "while recorded) to the next: its start, duration, memory at its start and end, "
                       "its peak and whether its memory grows (\"too short\" until it can be told), then "
                       "the phase that grew most from its start to its end")
            ->excludes(baselineOption);
        report->add_flag("--json", options.json,
                         "One JSON object a line, one per log, with the same figures (with --baseline: "
                         "the baseline's, the log's and the change)");
        // The exit statuses follow the growth rule in the same help text.
        report->footer(
            kGrowthRule +
            "\n\nExit status: 0 done; 1 a log cannot be read or has no samples in the part chosen; "
            "2 a bad option, duration or rate, or a log that counts another thing than the baseline; 3 a "
            "log's memory grows faster than --max-growth, regressed beyond --max-regress, or peaks "
            "above --max-peak; 4 --max-growth was given and it can't tell yet whether a log is within it. "
            "With several logs the first of 1, 2, 3, 4 that any log gives.");
    }
    // Called only after a successful parse, so part.Part() sees the parsed values.
    int Run() {
        options.part = part.Part();
        // Each limit is set only when its option was given. Testing the value instead would treat
        // --max-growth 0 as no limit at all.
        if (maxGrowthOption->count() > 0)
            options.maxGrowthPerHour = maxGrowth;
        if (baselineOption->count() > 0)
            options.baseline = baseline;
        if (maxRegressOption->count() > 0)
            options.maxRegressPercent = maxRegress;
        if (maxPeakOption->count() > 0)
            options.maxPeakKiB = maxPeak;
        return vexilo::recorder::Report(options);
    }
};

// Holds what the plot subcommand parses. Run passes it to Plot once the part is read.
struct PlotCommand {
    vexilo::recorder::PlotOptions options;
    vexilo::recorder::LogPartOptions part;

    void Add(CLI::App& app) {
        CLI::App* plot = app.add_subcommand(
            "plot",
            "Draws current memory against time for each log into one SVG picture, which any browser or "
            "CI artefact viewer shows: the kernel's peak as a thin line where the log has it, what "
            "report's growth verdict looked at over the part chosen (the bottom of memory dotted, the line "
            "it "
            "judged dashed, a rise it left out lightly shaded), a skipped warm-up shaded, gaps in a log "
            "(a run continued days later) as gaps, and marks as thin upright lines with their text where "
            "it fits. "
            "Several logs are drawn over each other, each in its own colour. A log of millions of lines "
            "is reduced to what the width shows, keeping each pixel column's lowest and highest value, "
            "so no spike disappears. SVG only: for a PNG, rsvg-convert (Debian's librsvg2-bin) turns it "
            "into one.");
        plot->prefix_command(false);
        plot->add_option("logs", options.logs, "The logs")->required();
        // The output name is checked at parse time by SvgNameValidator.
        plot->add_option("-o,--output", options.output, "The SVG file to write")
            ->required()
            ->check(vexilo::recorder::SvgNameValidator());
        part.Add(*plot,
                 "Leave the samples before this time from the log's first sample out of the growth verdict "
                 "(90s, 10m, "
                 "2h), and shade them: the warm-up",
                 "Leave the samples after this time from the log's first sample out of the growth verdict");
        plot->add_flag("--clock", options.clock,
                       "Several logs on the time as their clock reads it; by default they are drawn on the "
                       "time since each one's first sample, so runs of different days lie over each other. "
                       "One log is always on its clock");
        plot->add_option("--title", options.title, "A title (default: the log's name, for one log)");
        // A width outside 200 to 20000 is a parse error (status 2). capture_default_str shows the
        // default in the help.
        plot->add_option("--width", options.width, "Width in pixels")
            ->check(CLI::Range(200, 20000))
            ->capture_default_str();
        plot->add_option("--height", options.height, "Height in pixels")
            ->check(CLI::Range(150, 20000))
            ->capture_default_str();
        plot->footer(
            "Exit status: 0 done; 1 a log cannot be read or has no samples, or the picture cannot be "
            "written (a file already there is left as it was); 2 a bad option or duration.");
    }
    // The part is read only now, after parsing has filled it.
    int Run() {
        options.part = part.Part();
        return vexilo::recorder::Plot(options);
    }
};

// Sends a mark to the recording the program runs under.
struct MarkCommand {
    // The text may come as several words. Run joins them.
    std::vector<std::string> words;
    std::string to;
    // Kept so that Run can tell whether --to was given at all.
    CLI::Option* toOption = nullptr;

    void Add(CLI::App& app) {
        CLI::App* mark = app.add_subcommand(
            "mark",
            "Sends a mark to the recording this runs under: a line of text that goes into the log at once, "
            "stamped to the millisecond with the memory read then, and starts a phase that report "
            "--by-mark and plot show. A command the recorder starts, and all it starts, find where "
            "marks go in the variable VEXILO_MARKS. Never waits and never fails: with no recording "
            "listening, or one too busy to take it, the mark is dropped and the status is still 0. "
            "The text is one line of at most " +
                std::to_string(vexilo::recorder::kMarkBytes) +
                " bytes: tabs and line ends become spaces, and a longer text is cut, which is said.");
        // Not a prefix command: all words after mark are its text or its own options.
        mark->prefix_command(false);
        mark->add_option("text", words, "The mark's text; several words are joined by spaces")->required();
        toOption = mark->add_option("--to", to,
                                    "The channel of a recording made with --marks PATH (default: "
                                    "$VEXILO_MARKS)");
        mark->footer("Exit status: 0 sent, or dropped; 2 a bad option or no text.");
    }
    // Never returns anything but 0, whether the mark is sent, dropped or has nowhere to go.
    int Run() const {
        std::string text;
        // Joins the words with single spaces: {"phase", "two"} gives "phase two", with no space
        // before the first word.
        for (const std::string& word : words)
            text += (text.empty() ? "" : " ") + word;
        // The line is limited to kMarkBytes by OneLineText.
        const std::string line = vexilo::recorder::OneLineText(text, vexilo::recorder::kMarkBytes);
        // A line that is shorter and ends in an ellipsis was cut, which is reported on standard
        // error. The text is still sent.
        if (line.size() < text.size() && line.ends_with("…"))
            std::cerr << "vexilo-record mark: the text is " << text.size() << " bytes, cut to "
                      << vexilo::recorder::kMarkBytes << "\n";
        const char* variable = std::getenv(vexilo::recorder::kMarksVariable);
        // --to wins, even when given as empty. Otherwise the variable is used, and with neither
        // the address is empty.
        const std::string address = toOption->count() > 0 ? to : variable ? variable : "";
        // With no address nothing is sent and the status is still 0.
        if (!address.empty())
            vexilo::recorder::SendMark(address, line + "\n");
        return 0;
    }
};

// --metrics: the recording's samples served to Prometheus.
class MetricsFollower final : public vexilo::recorder::RecordFollower {
public:
    // The measure is copied in, so the follower does not depend on the options it came from.
    MetricsFollower(const std::string& address, std::string label,
                    const vexilo::recorder::LogMeasure& measure)
        : endpoint_(address), label_(std::move(label)), measure_(measure) {}
    // Each process watched is announced to the endpoint with the label, the measure's word and
    // whether descendants are counted.
    void Watch(std::uint32_t pid, const std::string& name) override {
        endpoint_.Watch(
            {pid, name, label_, vexilo::recorder::MeasureWord(measure_.memory), measure_.children});
    }
    // The sample, the process count and the running Summary go straight to the endpoint.
    void Sampled(const vexilo::samplelog::Sample& sample, std::size_t processes,
                 const vexilo::recorder::Summary& summary) override {
        endpoint_.Update(sample, processes, summary);
    }
    void Marked(std::uint64_t logged, std::uint64_t dropped) override { endpoint_.Marked(logged, dropped); }
    void OomKilled(std::size_t kills) override { endpoint_.OomKilled(kills); }

private:
    vexilo::recorder::MetricsEndpoint endpoint_;
    std::string label_;
    vexilo::recorder::LogMeasure measure_;
};

// Recording: the options of vexilo-record itself, then the recording.
struct RecordCommand {
    RecordOptions options;
    std::uint32_t pid = 0;
    // memory defaults to "rss", which matches the --memory help.
    std::string name, memory = "rss", metrics, label, marks;
    double killAfter = 0;
    CLI::Option *pidOption = nullptr, *nameOption = nullptr, *killAfterOption = nullptr,
                *metricsOption = nullptr, *marksOption = nullptr, *followOption = nullptr;

    void Add(CLI::App& app) {
        // PositiveNumber rejects 0 and negative pids at parse time.
        pidOption =
            app.add_option("-p,--pid", pid, "Watch the running process PID")->check(CLI::PositiveNumber);
        nameOption = app.add_option("-n,--name", name,
                                    "Watch the process of that name; when several have it, list them and "
                                    "exit with status 2");
        // -p together with -n is refused at parse time. Check also refuses a command given with
        // either.
        pidOption->excludes(nameOption);
        // Without -n, --follow is a parse error.
        followOption =
            app.add_flag("--follow", options.follow,
                         "With -n: when the process ends, wait for the next process of that name and go on "
                         "in the same log, and with none at the start, wait for the first. The log says "
                         "when each process ended (with its exit status where the system tells it: on "
                         "Windows, not on Linux) and which pid took its place; after a restart, when several "
                         "processes have the name, it waits until one is left, and says so. The growth "
                         "verdict counts the samples since the last restart; report gives one for each "
                         "process")
                ->needs(nameOption);
        // An interval outside 10 to 100000 ms is a parse error. capture_default_str shows the
        // default in the help.
        app.add_option("-i,--interval", options.intervalMs, "Milliseconds between samples, 10 to 100000")
            ->check(CLI::Range(10, 100000))
            ->capture_default_str();
        app.add_option("-o,--output", options.output,
                       "The log; an existing log is continued after its last line (default: "
                       "vexilo-PID-YYYYmmdd-HHMMSS.log here, made before a command starts)");
        // Parsing "90s", "10m" or "2h" into seconds is left to AddDurationOption.
        vexilo::recorder::AddDurationOption(
            app, "-d,--duration", options.durationSeconds,
            "Stop recording after this long (90s, 10m, 2h; plain numbers are "
            "seconds; 0, the default: no limit); a command started is then asked "
            "to stop");
        app.add_flag("-q,--quiet", options.quiet, "No status line and no summary; errors only");
        marksOption = app.add_option(
            "--marks", marks,
            "Take marks at PATH, a channel made there for this recording (a FIFO, readable and "
            "writable by this user alone; on Windows a named pipe of that name) and removed at its end: a "
            "program sends a mark with "
            "vexilo-record mark --to PATH TEXT, or by writing one line to PATH without waiting. "
            "A command started gets a channel of its own without it, named in VEXILO_MARKS. Each mark "
            "goes into the log at once as a \"# vexilo-record mark\" line, with its time to the "
            "millisecond and the memory read then (for at most 16 marks in a row, then one an "
            "interval); beyond 1000 marks a second they are dropped, and counted in the summary. "
            "Exit status 2 when PATH is there already or cannot be made");
        // These go on the app itself, before the subcommands are added in Main.
        AddMeasureOptions(app);
        AddEndAndMetricsOptions(app);
        AddFooter(app);
    }
    // What is counted.
    void AddMeasureOptions(CLI::App& app) {
        app.add_flag("--children", options.measure.children,
                     "Record the process and all its descendants, found again at every sample, their memory "
                     "summed; the peak column is then the highest total seen. A command started keeps every "
                     "process it starts, even one that forks into the background, and is recorded until the "
                     "last of them ends, for at most --linger after the command");
        // IsMember limits the word to rss, anon or pss at parse time. Run relies on this when it
        // dereferences the parsed measure.
        app.add_option(
               "--memory", memory,
               "What memory is counted. rss: the resident set (Windows: the working set), as the window "
               "counts it. anon: Linux, the resident anonymous memory (RssAnon: heap and stacks, which a "
               "leak grows, without file pages that come and go with the page cache); Windows, the "
               "private bytes (PrivateUsage), memory committed to the process alone, resident or not. "
               "pss, Linux only: the proportional set size from /proc/PID/smaps_rollup, each shared page "
               "divided among the processes that share it, so a tree's total counts every page once. "
               "Reading pss walks the page tables: about 10 ms of CPU per GiB resident, where rss and anon "
               "take some microseconds a process whatever its size; a reading that takes over a tenth of "
               "the interval is said once. A log of any other measure than rss of one process begins its "
               "samples with a line that says so")
            ->check(CLI::IsMember({"rss", "anon", "pss"}))
            ->capture_default_str();
    }
    // How a command ends, and --metrics.
    void AddEndAndMetricsOptions(CLI::App& app) {
        vexilo::recorder::AddDurationOption(app, "--linger", options.lingerSeconds,
                                            "With --children: how long to go on recording what a command "
                                            "started left running after it ended (default 10s); the summary "
                                            "lists what still ran");
        // Kept so that Run overrides the default only when --kill-after was given.
        killAfterOption = vexilo::recorder::AddDurationOption(
            app, "--kill-after", killAfter,
            "How long a command started may take to end once the recorder asked it to stop before it is "
            "killed (SIGKILL to its process group, with --children to its whole tree; on Windows "
            "TerminateProcess, or its job's): after -d or a failed log, 10s by default; after a stop "
            "request passed on, only when given");
        // The address text is checked only in Run, by MetricsAddress, so a bad address fails there
        // with kUsage and not as a parse error.
        metricsOption =
            app.add_option(
                   "--metrics", metrics,
                   "While recording, serve the samples to Prometheus at http://ADDRESS:PORT/metrics "
                   "(GET only, no authentication): memory and its peak in bytes, the CPU load as a "
                   "ratio, the samples taken, the processes counted with --children, the memory "
                   "trend in bytes a second with its R² and span while there is one, and whether memory "
                   "grows (1 or 0, absent while it can't tell) with its rate and bounds, and the marks "
                   "logged and dropped. A port alone "
                   "listens on the loopback address 127.0.0.1; name another address (0.0.0.0:9464, "
                   "[::]:9464) to be scraped from other machines. The log is written as without it. "
                   "Not available on Windows (status 2)")
                ->type_name("[ADDRESS:]PORT");
        // The validator checks the label's characters and length at parse time. --label without
        // --metrics is refused.
        app.add_option(
               "--label", label,
               "With --metrics: a name for every series (label \"label\"), such as the service's: 1 to 64 "
               "letters, digits and - _ . : / @ +")
            ->type_name("NAME")
            ->check(vexilo::recorder::LabelValidator())
            ->needs(metricsOption);
    }
    // What the help says after the options: how a command is run, and the statuses.
    static void AddFooter(CLI::App& app) {
        // The adjacent literals join into one, then the rules are appended, so the exit statuses
        // come last in the help.
        app.footer(
            "Options end at -- or at the first word that does not begin with -: the command and its "
            "arguments.\n\n"
            "A command is started with the recorder's standard streams and sampled from its start to its "
            "end; "
            "a command stopped (Ctrl-Z, SIGSTOP, a debugger) is still sampled. Its exit status is the "
            "recorder's (128+N after signal N), and the summary gives the most memory any one of its "
            "processes "
            "held, as the kernel counted it between samples too. It runs in a process group of its own: "
            "Ctrl-C, "
            "a termination request or a hang-up, whether sent to the recorder or to its whole process group, "
            "ends the recording on a whole line and reaches the command once, from the recorder, which then "
            "waits for it to end. When -d runs out or the log fails, the command gets a termination request "
            "(SIGTERM; Ctrl-Break on Windows) and the recorder waits for it too, for --kill-after at most. A "
            "further stop request while the recorder waits kills the command. A command killed gives 137 (as "
            "for SIGKILL; on Windows the recorder ends it with that exit code). The cost of "
            "the group of its own: the command is not the terminal's foreground job, so a command that reads "
            "the terminal is stopped by the system, and Ctrl-Z stops the recorder alone; record interactive "
            "programs with -p.\n\n"
            "Each line is written at once and is on the disk at most a second after it was written. Lines "
            "that begin with # (which the window reads past) say what happened besides the samples: a "
            "mark a program sent (--marks), a process that ended and the one that took its place "
            "(--follow), a watched process the kernel's out-of-memory killer ended (told by the kernel "
            "log, which root or CAP_SYSLOG reads; where it cannot be read, the summary says so).\n\n" +
            kGrowthRule + " " + kTrendRule +
            "\n\nExit status: 0 done; 1 the process is not there or cannot be read, the log cannot be "
            "written, --metrics cannot listen, or with --follow no process of the name came within -d; 2 a "
            "bad option, a measure this system does not give (pss on Windows, or on Linux before 4.14), "
            "--metrics on Windows, a --marks channel that is there already or cannot be made, or a name "
            "several processes have; 126 "
            "the "
            "command cannot be run; 127 "
            "the command is not found; otherwise the command's own.");
    }
    // Once the command line is parsed: what it names, checked.
    void Check(CLI::App& app) {
        // remaining() holds the words the prefix command left unparsed: the command and its
        // arguments.
        options.command = app.remaining();
        // A leading "--" is dropped: "-- ls -l" gives the command "ls -l".
        if (!options.command.empty() && options.command.front() == "--")
            options.command.erase(options.command.begin());
        else if (!options.command.empty() && options.command.front().starts_with("-"))
            throw CLI::ExtrasError({options.command.front()});
        // Counts the targets: "-p 12 make" gives two, and no target gives zero. Both are refused.
        const int targets = (pidOption->count() > 0) + (nameOption->count() > 0) + !options.command.empty();
        if (targets != 1)
            throw CLI::ValidationError("Name exactly one of -p PID, -n NAME or COMMAND");
    }
    // Reached only after Check has accepted exactly one target.
    int Run() {
        if (pidOption->count() > 0)
            options.pid = pid;
        if (nameOption->count() > 0)
            options.name = name;
        if (marksOption->count() > 0)
            options.marks = marks;
        // Safe to dereference only because IsMember has already limited memory to a word
        // ParseMeasureWord takes.
        options.measure.memory = *vexilo::recorder::ParseMeasureWord(memory);
        if (killAfterOption->count() > 0)
            options.killAfterSeconds = killAfter;
        // Without --metrics the recording has no follower.
        if (metricsOption->count() == 0)
            return vexilo::recorder::Record(options);
        // Checked before the address is parsed, so on Windows any --metrics value gives this
        // failure and status kUsage.
        if (!vexilo::recorder::MetricsAvailable()) {
            return Say(Failure{"--metrics is not available on Windows: the Prometheus client library is not "
                               "built for it",
                               vexilo::recorder::kUsage});
        }
        // An empty result means the text is neither a port nor ADDRESS:PORT.
        const std::optional<std::string> address = vexilo::recorder::MetricsAddress(metrics);
        if (!address) {
            return Say(Failure{"--metrics " + metrics +
                                   ": not a port or ADDRESS:PORT (an IPv4 address, [IPv6] or localhost)",
                               vexilo::recorder::kUsage});
        }
        // A factory, not a follower: the lambda captures address, label and options by reference,
        // which stay valid only while this Run is running.
        return vexilo::recorder::Record(
            options, [&] { return std::make_unique<MetricsFollower>(*address, label, options.measure); });
    }
};

// Builds one CLI::App with the recorder's options on the app itself and report, plot and mark as
// subcommands. It dispatches to the one given, or checks and runs the recording.
int Main(int argc, char** argv) {
    CLI::App app{"Records the memory of a process, or of it and all its descendants, and the machine's CPU "
                 "load, into a Vexilo log: the same tab-separated log the Vexilo window writes, and charts "
                 "when it is named in "
                 "its file field.",
                 "vexilo-record"};
    // The usage lines are passed to HelpFormatter, one for each way of running the program.
    app.formatter(std::make_shared<vexilo::recorder::HelpFormatter>(std::vector<std::string>{
        "vexilo-record [OPTIONS] -p PID", "vexilo-record [OPTIONS] -n NAME",
        "vexilo-record [OPTIONS] [--] COMMAND [ARG...]", "vexilo-record report [OPTIONS] LOG...",
        "vexilo-record plot [OPTIONS] LOG... -o FILE.svg", "vexilo-record mark TEXT..."}));
    // VEXILO_VERSION must be defined when building. --version then exits through ParseFailed with
    // status 0.
    app.set_version_flag("--version", VEXILO_VERSION);
    RecordCommand record;
    ReportCommand report;
    PlotCommand plot;
    MarkCommand mark;
    // The recorder's options are added first, then each subcommand. Each Add only registers
    // options, so none of them reads a value yet.
    record.Add(app);
    report.Add(app);
    plot.Add(app);
    mark.Add(app);
    // Set after the subcommands are added. The first positional word ends the recorder's own
    // options, and the rest is left in remaining() for Check.
    app.prefix_command(); // all from the first word that is no option, or after --, is the command
    try {
        app.parse(argc, argv);
        // The subcommands return here, so Check's one-target rule applies only to recording.
        if (app.got_subcommand("report"))
            return report.Run();
        if (app.got_subcommand("plot"))
            return plot.Run();
        if (app.got_subcommand("mark"))
            return mark.Run();
        record.Check(app);
    } catch (const CLI::ParseError& error) {
        // When a subcommand was chosen, its own help and usage go with the error, not the whole
        // program's.
        const CLI::App* failed = &app;
        for (const char* name : {"report", "plot", "mark"})
            if (app.got_subcommand(name))
                failed = app.get_subcommand(name);
        return ParseFailed(*failed, error, argc, argv);
    }
    // Runs outside the try: only errors from parsing and Check go through ParseFailed.
    return record.Run();
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");      // the log's date and time in the user's form...
    std::setlocale(LC_NUMERIC, "C"); // ...and the recorder's own figures in its own
    // Whatever escapes (a file system call's error, memory running out) ends
    // the recorder with one line and status 1, never an abort and its core.
    try {
        // Exceptions from Main end up here, with a single line and status 1.
        return Main(argc, argv);
    } catch (const std::exception& error) {
        return Say(Failure{error.what()});
    } catch (...) {
        return Say(Failure{"an unknown error"});
    }
}
