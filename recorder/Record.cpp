#include "Record.h"

#include "AppError.h"
#include "LogWriter.h"
#include "Platform.h"
#include "ProcessList.h"
#include "Recording.h"
#include "Sampling.h"
#include "Summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <utility>

namespace vexilo::recorder {
namespace {

using Clock = Recording::Clock;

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

// The default log's name: vexilo-PID-YYYYmmdd-HHMMSS.log, stamped when the
// recording began.
class DefaultLogName {
public:
    DefaultLogName() {
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        stamp_ = stamp;
    }
    std::string For(std::uint32_t pid) const {
        return "vexilo-" + std::to_string(pid) + "-" + stamp_ + ".log";
    }
    // Before a command has started, its pid is not known yet: the log is
    // made under the recorder's own, and renamed once the command runs.
    std::string BeforeStart() const {
        return "vexilo-record-" + std::to_string(OwnProcessId()) + "-" + stamp_ + ".log";
    }

private:
    std::string stamp_;
};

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
        const std::string line = FormatDuration(elapsed) + "  " + std::to_string(summary.samples) +
                                 " samples  " + FormatSize(static_cast<double>(last.curr)) + " (peak " +
                                 FormatSize(static_cast<double>(last.peak)) + ")  CPU " +
                                 std::to_string(last.load) + "%  trend " + FormatTrendBriefly(summary.trend);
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

void PrintSummary(const Summary& summary, const Command* command) {
    std::cerr << FormatSummary(summary);
    if (summary.samples > 1) {
        char period[64];
        std::snprintf(period, sizeof period, "mean period: %.2f ms\n",
                      summary.SpanSeconds() * 1000 / static_cast<double>(summary.samples - 1));
        std::cerr << period;
    }
    if (!command || !command->peakKib())
        return;
    // Seen by the kernel over the command's whole life, between samples too.
    std::cerr << "command's peak: " << FormatSize(static_cast<double>(*command->peakKib()))
              << ", the most any one of its processes held";
    if (command->peakFloorKib())
        std::cerr << " (never below the recorder's own "
                  << FormatSize(static_cast<double>(*command->peakFloorKib())) << ", which it started in)";
    std::cerr << "\n";
}

// Ms from now to then, rounded up so nothing is woken early.
int MsUntil(Clock::time_point then, Clock::time_point now) {
    if (then <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(then - now).count());
}

// Samples the process into the log until it ends, the duration is over, a
// stop is requested or the log fails (AppError).
void RecordSamples(std::uint32_t pid, std::optional<ProcessReading> reading, const RecordOptions& options,
                   const Command* command, LogWriter& log, Recording& recording, StatusLine& statusLine) {
    const Clock::time_point started = Clock::now();
    const Clock::time_point end = options.durationSeconds > 0
                                      ? started + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(options.durationSeconds))
                                      : Clock::time_point::max();
    SamplePacer pacer;
    Clock::time_point sampleDue = started;
    bool over = false;
    while (true) {
        const Clock::time_point now = Clock::now();
        if (now >= sampleDue) {
            if (!reading)
                reading = TakeReading(pid);
            if (!reading)
                break; // it ended, or can no longer be read
            pacer.MarkSample(now);
            const Sample sample{NowDateTime(), reading->curr, reading->peak, reading->load};
            log.Append(sample);
            recording.Add(sample, now);
            statusLine.Show(recording.summary(), *reading, started, now);
            reading.reset();
            over = now >= end;
            sampleDue = std::min(now + std::chrono::milliseconds(pacer.WaitMs(options.intervalMs, now)), end);
        }
        if (recording.SyncDue(now)) {
            log.Sync();
            recording.Synced(now);
        }
        if (over || StopRequested() || (command && command->Ended()))
            break;
        Sleep(MsUntil(std::min(sampleDue, recording.NextSync().value_or(sampleDue)), now), command);
    }
    if (recording.NextSync()) {
        log.Sync();
        recording.Synced(Clock::now());
    }
}

// Starts the command; the default log, made before under a provisional name,
// is named after it, or removed when it cannot be started.
bool StartCommand(const RecordOptions& options, Command& command, std::optional<LogWriter>& log,
                  const DefaultLogName& defaultName, int& status) {
    std::string error;
    const bool unnamed = options.output.empty();
    if (!command.Start(options.command, error, status)) {
        std::cerr << "vexilo-record: cannot start " << options.command.front() << ": " << error << "\n";
        if (unnamed) {
            const std::string made = log->path();
            log.reset();
            std::filesystem::remove(made);
        }
        return false;
    }
    PassStopRequestsTo(command);
    if (unnamed && !log->Rename(defaultName.For(command.pid())))
        std::cerr << "vexilo-record: the log stays " << log->path() << "\n";
    return true;
}

// Once the recording is over: asks the command to stop unless a stop request
// already reached it or it ended, waits for it, prints the summary; the exit
// status, the recorder's own failure first.
int EndCommand(Command& command, const Summary& summary, bool quiet, int status) {
    // A request from now on ends the wait for the command too.
    const int requestsSeen = StopRequestCount();
    // Over before the command: the duration, or the log failed.
    if (requestsSeen == 0 && !command.Ended())
        command.RequestStop();
    const std::optional<int> commandStatus = command.Wait(requestsSeen);
    if (!commandStatus)
        std::cerr << "vexilo-record: stopped waiting for the command (pid " << command.pid()
                  << "); it was asked to stop\n";
    if (!quiet)
        PrintSummary(summary, &command);
    if (!commandStatus)
        return StopStatus();
    return status != 0 ? status : *commandStatus;
}

} // namespace

int Record(const RecordOptions& options) {
    const DefaultLogName defaultName;
    std::optional<LogWriter> log;
    try {
        // A log that cannot be written is known before a command is started.
        if (!options.output.empty())
            log.emplace(options.output);
        else if (!options.command.empty())
            log.emplace(defaultName.BeforeStart());
    } catch (const AppError& error) {
        std::cerr << "vexilo-record: " << error.what() << "\n";
        return kFailed;
    }
    WatchStopRequests();
    Command command;
    std::optional<std::uint32_t> pid = options.pid;
    int status = 0;
    if (options.name) {
        pid = PidOfName(*options.name, status);
        if (!pid)
            return status;
    } else if (!options.command.empty()) {
        if (!StartCommand(options, command, log, defaultName, status))
            return status;
        pid = command.pid();
    }
    const Command* started = options.command.empty() ? nullptr : &command;
    // The first sample at once: for a command, right after it started.
    std::optional<ProcessReading> reading = TakeReading(*pid);
    if (!reading && !started) {
        std::cerr << "vexilo-record: process " << *pid << " is not there or cannot be read\n";
        return kFailed;
    }
    if (!reading)
        std::cerr << "vexilo-record: "
                  << (command.Ended() ? "the command ended before its first sample"
                                      : "the command cannot be read")
                  << "\n";
    Recording recording;
    StatusLine statusLine(!options.quiet && StderrIsTerminal());
    try {
        if (!log)
            log.emplace(defaultName.For(*pid));
        if (reading)
            RecordSamples(*pid, reading, options, started, *log, recording, statusLine);
    } catch (const AppError& error) {
        statusLine.Clear();
        std::cerr << "vexilo-record: " << error.what() << "\n";
        status = kFailed;
    }
    statusLine.Clear();
    if (started)
        return EndCommand(command, recording.summary(), options.quiet, status);
    if (!options.quiet)
        PrintSummary(recording.summary(), nullptr);
    return status;
}

} // namespace vexilo::recorder
