#include "Record.h"

#include "AppError.h"
#include "LogWriter.h"
#include "Platform.h"
#include "ProcessList.h"
#include "Sampling.h"
#include "Summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>

namespace vexilo::recorder {
namespace {

using Clock = std::chrono::steady_clock;

// The process the name names; prints why not and gives none.
std::optional<std::uint32_t> PidOfName(const std::string& name, int& status) {
    std::vector<ProcessInfo> found;
    for (const ProcessInfo& process : ListProcesses())
        if (process.name == name)
            found.push_back(process);
    if (found.size() == 1)
        return found.front().pid;
    if (found.empty()) {
        std::cerr << "vexilo-record: no process is named " << name << "\n";
        status = kFailed;
    } else {
        std::cerr << "vexilo-record: " << found.size() << " processes are named " << name
                  << "; choose one with -p:\n";
        for (const ProcessInfo& process : found)
            std::cerr << FormatProcessEntry(process) << "\n";
        status = kUsage;
    }
    return std::nullopt;
}

std::string DefaultLogName(std::uint32_t pid) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return "vexilo-" + std::to_string(pid) + "-" + stamp + ".log";
}

class StatusLine {
public:
    explicit StatusLine(bool shown) : shown_(shown) {}
    // At most four times a second.
    void Show(const Summary& summary, const ProcessReading& last, Clock::time_point started,
              Clock::time_point now) {
        if (!shown_ || (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(250)))
            return;
        drawn_ = true;
        lastDrawn_ = now;
        const double elapsed = std::chrono::duration<double>(now - started).count();
        std::string line = FormatDuration(elapsed) + "  " + std::to_string(summary.samples) + " samples  " +
                           FormatSize(static_cast<double>(last.curr)) + " (peak " +
                           FormatSize(static_cast<double>(last.peak)) + ")  CPU " +
                           std::to_string(last.load) + "%  trend ";
        const auto trend = summary.trend.Fit();
        line += trend ? FormatRate(trend->slopePerHour) : std::string("-");
        std::cerr << "\r" << line << "\x1b[K" << std::flush;
    }
    void Clear() {
        if (std::exchange(drawn_, false))
            std::cerr << "\r\x1b[K" << std::flush;
    }

private:
    bool shown_;
    bool drawn_ = false;
    Clock::time_point lastDrawn_;
};

// The process to record: the command started, the one of that name, or the
// pid given. None, with the exit status set, when there is none.
std::optional<std::uint32_t> Target(const RecordOptions& options, Command& command, int& status) {
    if (options.command.empty())
        return options.name ? PidOfName(*options.name, status) : options.pid;
    std::string error;
    if (!command.Start(options.command, error)) {
        std::cerr << "vexilo-record: cannot start " << options.command.front() << ": " << error << "\n";
        status = kCannotRun;
        return std::nullopt;
    }
    return command.pid();
}

void PrintSummary(const Summary& summary) {
    std::cerr << FormatSummary(summary);
    // Its own clock, to the millisecond: a log's times hold whole seconds.
    if (summary.samples > 1) {
        char period[64];
        std::snprintf(period, sizeof period, "mean period: %.2f ms\n",
                      summary.SpanSeconds() * 1000 / static_cast<double>(summary.samples - 1));
        std::cerr << period;
    }
}

} // namespace

int Record(const RecordOptions& options) {
    int status = 0;
    std::optional<LogWriter> log;
    try {
        // A log that cannot be written is known before a command is started.
        if (!options.output.empty())
            log.emplace(options.output);
    } catch (const AppError& error) {
        std::cerr << "vexilo-record: " << error.what() << "\n";
        return kFailed;
    }
    Command command;
    const std::optional<std::uint32_t> pid = Target(options, command, status);
    if (!pid)
        return status;
    // The first sample at once: for a command, right after it started.
    std::optional<ProcessReading> reading = TakeReading(*pid);
    if (!reading && options.command.empty()) {
        std::cerr << "vexilo-record: process " << *pid << " is not there or cannot be read\n";
        return kFailed;
    }
    WatchStopRequests(options.command.empty() ? nullptr : &command);
    const Clock::time_point started = Clock::now();
    Summary summary;
    StatusLine statusLine(!options.quiet && StderrIsTerminal());
    try {
        if (!log)
            log.emplace(DefaultLogName(*pid));
        SamplePacer pacer;
        Clock::time_point synced = started;
        while (reading) {
            pacer.MarkSample();
            const Sample sample{NowDateTime(), reading->curr, reading->peak, reading->load};
            log->Append(sample);
            summary.Add(sample);
            const Clock::time_point now = Clock::now();
            // On the disk at most a second after it was written.
            if (now - synced >= std::chrono::seconds(1)) {
                log->Sync();
                synced = now;
            }
            statusLine.Show(summary, *reading, started, now);
            const double elapsed = std::chrono::duration<double>(now - started).count();
            if (StopRequested() || (options.durationSeconds > 0 && elapsed >= options.durationSeconds))
                break;
            int wait = pacer.WaitMs(options.intervalMs, now);
            if (options.durationSeconds > 0)
                wait = std::min(wait, static_cast<int>((options.durationSeconds - elapsed) * 1000) + 1);
            Sleep(wait);
            if (StopRequested() || CommandEnded())
                break;
            reading = TakeReading(*pid);
        }
        log->Sync();
    } catch (const AppError& error) {
        statusLine.Clear();
        std::cerr << "vexilo-record: " << error.what() << "\n";
        status = kFailed;
    }
    statusLine.Clear();
    if (!options.quiet)
        PrintSummary(summary);
    if (!options.command.empty()) {
        const int commandStatus = command.Wait();
        return status != 0 ? status : commandStatus;
    }
    return status;
}

} // namespace vexilo::recorder
