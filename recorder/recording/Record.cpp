#include "Record.h"

#include "AppError.h"
#include "CpuLoad.h"
#include "Failure.h"
#include "Follow.h"
#include "LocaleTime.h"
#include "LogWriter.h"
#include "MarkChannel.h"
#include "MarkIntake.h"
#include "OomWatch.h"
#include "Platform.h"
#include "ProcessList.h"
#include "RecordOutput.h"
#include "Recording.h"
#include "Restarts.h"
#include "Sampling.h"
#include "Summary.h"
#include "WatchedProcesses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>

namespace vexilo::recorder {
namespace {

using Clock = Recording::Clock;

// The process the name names, or why none is chosen.
OrFailure<std::uint32_t> PidOfName(const std::string& name) {
    std::vector<processes::ProcessInfo> found;
    for (const processes::ProcessInfo& process : processes::ListProcesses())
        if (process.name == name)
            found.push_back(process);
    if (found.size() == 1)
        return found.front().pid;
    if (found.empty())
        return Failure{"no process is named " + name};
    std::string several =
        std::to_string(found.size()) + " processes are named " + name + "; choose one with -p:";
    for (const processes::ProcessInfo& process : found)
        several += "\n" + processes::FormatProcessEntry(process);
    return Failure{several, kUsage};
}

// --follow: the process of the name, waited for while there is none yet; as
// without it when several have the name.
OrFailure<std::uint32_t> FirstOfName(const RecordOptions& options) {
    const std::string& name = *options.name;
    if (!LivingNamed(name).empty())
        return PidOfName(name);
    if (!options.quiet)
        std::cerr << "vexilo-record: waiting for a process named " << name << "\n";
    WatchStopRequests();
    const auto until = options.durationSeconds > 0
                           ? std::chrono::steady_clock::now() +
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(options.durationSeconds))
                           : std::chrono::steady_clock::time_point::max();
    if (const std::optional<std::uint32_t> pid =
            WaitForOneNamed({name, until, std::clamp(options.intervalMs, 100, 1000), -1, {}, {}}))
        return *pid;
    if (StopRequested())
        return Failure{"stopped before a process named " + name + " came: nothing recorded", kDone};
    return Failure{"no process named " + name + " came within -d: nothing recorded"};
}

// Runs a step that fails with basics::AppError, one line (a log that
// cannot be written, an address that cannot be listened on).
template <class Step> std::optional<Failure> Attempt(Step&& step) {
    try {
        step();
        return std::nullopt;
    } catch (const basics::AppError& error) {
        return Failure{error.what()};
    }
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

// A time given in seconds (-d, --kill-after), on the clock's own ticks.
Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Ms from now to then, rounded up so nothing is woken early.
int MsUntil(Clock::time_point then, Clock::time_point now) {
    if (then <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(then - now).count());
}

// The first sample comes this long after the recording starts, so that its
// CPU load is measured over a time of its own (the kernel counts CPU time in
// ticks of 10 ms) and a command's first sample is its program's, not a
// half-loaded one's.
constexpr auto kFirstSampleAfter = std::chrono::milliseconds(100);

// Where the wall clock will be at a time of the steady one, in ms into its second.
int WallMsIntoSecond(Clock::time_point when, Clock::time_point now) {
    const auto wall = std::chrono::system_clock::now() +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(when - now);
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000);
}

// When the sample after one taken now is due: one interval on, but a sample
// of whole seconds half-way through its wall-clock second.
Clock::time_point NextSampleDue(monitor::SamplePacer& pacer, int intervalMs, Clock::time_point now) {
    const int wait = pacer.WaitMs(intervalMs, now);
    const int shift = monitor::HalfSecondPhaseShiftMs(
        intervalMs, WallMsIntoSecond(now + std::chrono::milliseconds(wait), now));
    pacer.Shift(std::chrono::milliseconds(shift));
    return now + std::chrono::milliseconds(std::max(0, wait + shift));
}

// What the sampling loop works with: the processes, where each sample
// goes, and what is told of it.
struct SampleLoop {
    WatchedProcesses& watched;
    const RecordOptions& options;
    const Command* command; // the one started, if any
    samplelog::LogWriter& log;
    Recording& recording;
    StatusLine& statusLine;
    RecordFollower* follower; // none without --metrics
    std::string measureNote;  // unless empty, goes before the first sample
    MarkChannel* marks;       // none: no marks are taken
    MarkIntake& intake;
    OomWatch& oom;
    std::unique_ptr<ExitWatch> exitWatch = {}; // --follow: how the process recorded ends
    Clock::time_point nextOomLook = {};

    void Run();
    bool TakeMarks();
    void LookForOomKills(bool now);
    void Note(const std::string& line);
    bool FollowNext(Clock::time_point end);
};

// The kernel log is read once a second, and at once when a process could not
// be read: a read of it at every sample would cost more than the sample. A
// kill's line has the kernel's own time.
void SampleLoop::LookForOomKills(bool now) {
    const Clock::time_point time = Clock::now();
    if (!now && time < nextOomLook)
        return;
    nextOomLook = time + std::chrono::seconds(1);
    const std::vector<OomKill> kills = oom.Look(watched.seen());
    for (const OomKill& kill : kills)
        Note(OomKillLine(kill));
    if (follower && !kills.empty())
        follower->OomKilled(oom.kills().size());
}

void SampleLoop::Note(const std::string& line) {
    log.AppendNote(line);
    recording.Noted();
}

// Marks go into the log as they come, a bounded amount at a time, so a flood
// of them never holds up a sample; true when some came.
bool SampleLoop::TakeMarks() {
    constexpr std::size_t kBytesAtOnce = std::size_t{64} * 1024;
    std::string bytes;
    if (!marks || marks->Read(bytes, kBytesAtOnce) == 0)
        return false;
    intake.Take(bytes, {Clock::now(), samplelog::NowDateTime(), [this] { return watched.ReadMemory(); },
                        [this](const Mark& mark) { Note(MarkLine(mark)); }});
    if (follower)
        follower->Marked(intake.logged(), intake.dropped());
    return true;
}

// --follow: the process ended. Says so, waits for the next process of its
// name (saying so when several have it) and goes on with that one. False
// without --follow, or when a stop request or the end came first.
bool SampleLoop::FollowNext(Clock::time_point end) {
    if (!options.follow || !options.name)
        return false;
    const std::string& name = *options.name;
    const auto syncNow = [this] {
        log.Sync();
        recording.Synced(Clock::now());
    };
    Note(LineOf(Ended{samplelog::NowDateTime(), watched.pid(), exitWatch ? exitWatch->Status() : std::nullopt,
                      name}));
    syncNow(); // the wait may be long
    const std::optional<std::uint32_t> next = WaitForOneNamed(
        {name, end, std::clamp(options.intervalMs, 100, 1000), marks ? marks->handle() : -1,
         [&](std::size_t count) {
             Note(LineOf(Waits{samplelog::NowDateTime(), static_cast<std::uint32_t>(count), name}));
             syncNow();
         },
         [&] {
             if (TakeMarks())
                 syncNow();
         }});
    if (!next)
        return false;
    watched.Follow(*next);
    exitWatch = std::make_unique<ExitWatch>(*next);
    recording.Restart();
    Note(LineOf(Follows{samplelog::NowDateTime(), *next, name}));
    if (follower)
        follower->Watch(*next, name);
    return true;
}

// Samples the watched processes into the log until it ends, the duration is
// over, a stop is requested or the log fails (AppError). With children, a
// started command's tree is recorded after the command ended, for
// lingerSeconds at most.
void SampleLoop::Run() {
    const Clock::time_point started = Clock::now();
    const Clock::time_point end =
        options.durationSeconds > 0 ? started + Seconds(options.durationSeconds) : Clock::time_point::max();
    monitor::SamplePacer pacer;
    SlowReadNote slowRead;
    Clock::time_point sampleDue = std::min(started + kFirstSampleAfter, end);
    std::optional<Clock::time_point> lingerEnd; // once the command ended, with children
    bool timeIsUp = false;
    if (options.follow && options.name) {
        exitWatch = std::make_unique<ExitWatch>(watched.pid());
        Note(LineOf(Follows{samplelog::NowDateTime(), watched.pid(), *options.name}));
    }
    while (true) {
        TakeMarks();
        const Clock::time_point now = Clock::now();
        if (now >= sampleDue) {
            const std::optional<monitor::ProcessReading> reading = watched.Take();
            LookForOomKills(!reading);
            if (!reading && FollowNext(end))
                continue;
            if (!reading)
                break; // it ended, or can no longer be read
            slowRead.Check(watched, options.intervalMs);
            pacer.MarkSample(now);
            const samplelog::Sample sample{samplelog::NowDateTime(), reading->curr, reading->peak,
                                           reading->load};
            if (recording.summary().samples == 0 && !measureNote.empty())
                log.AppendNote(measureNote);
            log.Append(sample);
            recording.Add(sample, now);
            if (follower)
                follower->Sampled(sample, watched.processes(), recording.summary());
            statusLine.Show(recording.summary(), *reading, watched, started, now);
            timeIsUp = now >= end;
            sampleDue = std::min(NextSampleDue(pacer, options.intervalMs, now), end);
        }
        if (recording.SyncDue(now)) {
            log.Sync();
            recording.Synced(now);
        }
        if (timeIsUp || StopRequested())
            break;
        Clock::time_point wake = std::min(sampleDue, recording.NextSync().value_or(sampleDue));
        if (command && command->Ended()) {
            if (!options.measure.children || watched.LivingBesidesCommand().empty())
                break;
            // What it left behind is recorded for a while, looked for often.
            if (!lingerEnd)
                lingerEnd = now + Seconds(options.lingerSeconds);
            if (now >= *lingerEnd)
                break;
            wake = std::min({wake, *lingerEnd, now + std::chrono::milliseconds(100)});
        }
        SleepUnlessWoken(MsUntil(wake, now), lingerEnd ? nullptr : command, marks ? marks->handle() : -1);
    }
    LookForOomKills(true);
    // Those sent before the end: what a pipe holds at most (1 MiB), so a
    // sender that goes on sending cannot hold the recording open.
    for (int round = 0; round < 16 && TakeMarks(); ++round) {
    }
    if (recording.NextSync()) {
        log.Sync();
        recording.Synced(Clock::now());
    }
}

// Starts the command; the default log, made before under a provisional name,
// is named after it, or removed when it cannot be started.
std::optional<Failure> StartCommand(const RecordOptions& options, Command& command,
                                    std::optional<samplelog::LogWriter>& log,
                                    const DefaultLogName& defaultName) {
    const bool unnamed = options.output.empty();
    if (std::optional<Failure> failed = command.Start(options.command, options.measure.children)) {
        if (unnamed) {
            const std::string made = log->path();
            log.reset();
            std::error_code ignored; // a log left behind is no reason to say more
            std::filesystem::remove(made, ignored);
        }
        return failed;
    }
    PassStopRequestsTo(command);
    if (unnamed && !log->Rename(defaultName.For(command.pid())))
        Say(Failure{"the log stays " + log->path()});
    return std::nullopt;
}

// Once the recording is over: asks the command to stop unless a stop request
// already reached it or it ended, and waits for it. It is killed at a
// further stop request, or when it has not ended within --kill-after (by
// default kDefaultKillAfterSeconds when the recorder asked). Prints the
// summary; the exit status, the recorder's own failure first.
int EndCommand(Command& command, const Summary& summary, Findings& findings, const RecordOptions& options,
               int status) {
    const int requestsSeen = StopRequestCount();
    std::optional<double> bound = options.killAfterSeconds;
    // Over before the command: the duration, or the log failed.
    if (requestsSeen == 0 && !command.Ended()) {
        command.RequestStop();
        bound = bound.value_or(kDefaultKillAfterSeconds);
    }
    std::optional<Clock::time_point> deadline;
    if (bound)
        deadline = Clock::now() + Seconds(*bound);
    std::optional<int> commandStatus = command.Wait(requestsSeen, deadline);
    if (!commandStatus) {
        findings.killed = StopRequestCount() > requestsSeen
                              ? "a further stop request came while it was asked to stop"
                              : "it had not ended " + FormatDuration(*bound) + " after it was asked to stop";
        command.Kill();
        commandStatus = command.Wait(std::numeric_limits<int>::max());
    }
    if (!options.quiet)
        PrintSummary(summary, findings, &command);
    return status != 0 ? status : commandStatus.value_or(kKilled);
}

// Rss is there wherever the recorder runs; the others are tried on the
// recorder itself, before anything is started or written.
std::optional<Failure> MeasureMissing(monitor::MemoryMeasure memory) {
    std::uint64_t bytes = 0;
    if (memory == monitor::MemoryMeasure::Rss ||
        monitor::QueryProcessMeasure(OwnProcessId(), memory, bytes) == monitor::MeasureRead::Read)
        return std::nullopt;
    return Failure{std::string("this system gives no ") + MeasureWord(memory) +
                       " (Linux gives pss from 4.14 on, in /proc/PID/smaps_rollup; Windows has none)",
                   kUsage};
}

// The measure the last "#" line of an existing log names.
std::optional<LogMeasure> MeasureOfLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? LastMeasureIn(in) : std::nullopt;
}

std::string NameOf(const RecordOptions& options, std::uint32_t pid) {
    if (options.name)
        return *options.name;
    if (!options.command.empty())
        return options.command.front();
    for (const processes::ProcessInfo& process : processes::ListProcesses())
        if (process.pid == pid)
            return process.name;
    return {};
}

// A short name for the process, never its command line: NameOf's, without
// the folders a command's program was named with (the system may not have
// renamed a command that has just started). A process's own name may hold a
// slash (kworker/0:1) and is kept whole.
std::string ShortNameOf(std::uint32_t pid, const RecordOptions& options) {
    const std::string name = NameOf(options, pid);
    return options.command.empty() ? name : std::filesystem::path(name).filename().string();
}

// The columns of a log say what the window's do unless a line before the
// samples says otherwise; a plain recording appended to a log whose last
// such line names another measure says so too. None when none is needed.
std::string MeasureNote(const std::optional<LogMeasure>& before, const RecordOptions& options,
                        std::uint32_t pid) {
    const bool other = before ? *before != options.measure : !options.measure.plain();
    return other ? MeasureLine(options.measure, pid, NameOf(options, pid)) : std::string();
}

// The channel for marks: at --marks, or for a command started, one of its
// own, named to it in its environment. Without --marks, a channel that
// cannot be made is said and the recording goes on without.
OrFailure<std::unique_ptr<MarkChannel>> OpenMarks(const RecordOptions& options) {
    if (!options.marks && (options.command.empty() || !MarksAvailable()))
        return nullptr;
    OrFailure<std::unique_ptr<MarkChannel>> opened = MarkChannel::Open(options.marks.value_or(""));
    if (const Failure* failure = std::get_if<Failure>(&opened)) {
        if (options.marks)
            return opened;
        std::cerr << "vexilo-record: no marks can be taken: " << failure->message << "\n";
        return nullptr;
    }
    if (!options.command.empty())
        SetCommandVariable(kMarksVariable, std::get<0>(opened)->address());
    return opened;
}

} // namespace

int Record(const RecordOptions& options, const MakeFollower& makeFollower) {
    if (std::optional<Failure> missing = MeasureMissing(options.measure.memory))
        return Say(*missing);
    // The CPU load of the first sample is the machine's from now on, not
    // since it started.
    monitor::SystemCpuLoad();
    const DefaultLogName defaultName;
    Command command;
    Command* started = options.command.empty() ? nullptr : &command;
    std::optional<std::uint32_t> pid = options.pid;
    if (options.name) {
        const OrFailure<std::uint32_t> named =
            options.follow ? FirstOfName(options) : PidOfName(*options.name);
        if (const Failure* failure = std::get_if<Failure>(&named))
            return Say(*failure);
        pid = std::get<std::uint32_t>(named);
    }
    if (!started && !WatchedProcesses(*pid, options.measure, nullptr, std::cerr).Take())
        return Say(Failure{"process " + std::to_string(*pid) + " is not there or cannot be read"});
    OrFailure<std::unique_ptr<MarkChannel>> marks = OpenMarks(options);
    if (const Failure* failure = std::get_if<Failure>(&marks))
        return Say(*failure);
    // A log that cannot be written is known before a command starts.
    const std::string path = !options.output.empty() ? options.output
                             : started               ? defaultName.BeforeStart()
                                                     : defaultName.For(*pid);
    std::optional<samplelog::LogWriter> log;
    std::optional<LogMeasure> logMeasure;
    if (std::optional<Failure> failed = Attempt([&] {
            logMeasure = MeasureOfLog(path);
            log.emplace(path);
        }))
        return Say(*failed);
    WatchStopRequests();
    std::unique_ptr<RecordFollower> follower;
    if (std::optional<Failure> failed = Attempt([&] { follower = makeFollower ? makeFollower() : nullptr; }))
        return Say(*failed);
    if (started) {
        if (std::optional<Failure> failed = StartCommand(options, command, log, defaultName))
            return Say(*failed);
        pid = command.pid();
    }
    if (follower)
        follower->Watch(*pid, ShortNameOf(*pid, options));
    WatchedProcesses watched(*pid, options.measure, started, std::cerr);
    Recording recording;
    StatusLine statusLine(!options.quiet && StderrIsTerminal());
    MarkIntake intake(options.intervalMs);
    OomWatch oom;
    const std::optional<Failure> failed = Attempt([&] {
        SampleLoop{watched,
                   options,
                   started,
                   *log,
                   recording,
                   statusLine,
                   follower.get(),
                   MeasureNote(logMeasure, options, *pid),
                   std::get<0>(marks).get(),
                   intake,
                   oom}
            .Run();
    });
    statusLine.Clear();
    const int status = failed ? Say(*failed) : kDone;
    if (started && recording.summary().samples == 0 && !failed && !StopRequested())
        Say(Failure{command.Ended() ? "the command ended before its first sample"
                                    : "the command cannot be read"});
    Findings findings{watched, {}, {}, std::get<0>(marks) ? &intake : nullptr, &oom};
    if (started && options.measure.children && command.Ended())
        findings.leftBehind = watched.LivingBesidesCommand();
    if (started)
        return EndCommand(command, recording.summary(), findings, options, status);
    if (!options.quiet)
        PrintSummary(recording.summary(), findings, nullptr);
    return status;
}

} // namespace vexilo::recorder
