/*
 * Writes what a recording tells on stderr: a status line redrawn in place while it runs, a
 * one-time note when reading pss is slow, and the summary at the end. StatusLine draws nothing
 * unless it was made shown, and Clear erases the drawn line so other text does not land after it.
 * PrintSummary prints the summary, the mean period, the process tree, the marks, the out-of-memory
 * kills and the started command's peak, each part only when it has something to say.
 */
#include "RecordOutput.h"

#include "NoteLine.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

namespace vexilo::recorder {
namespace {

// Each line appears only when it applies: the measure when it is not plain, process counts only
// with children, the unreadable count only when some were refused, and the left-behind pids only
// when there are any.
void PrintTree(const Findings& findings) {
    const WatchedProcesses& watched = findings.watched;
    if (!watched.measure().plain())
        std::cerr << "measured: " << DescribeMeasure(watched.measure()) << "\n";
    if (watched.measure().children)
        std::cerr << "processes: " << watched.processes() << " in the last sample, at most "
                  << watched.mostProcesses() << " at once\n";
    if (watched.unreadable() > 0)
        std::cerr << "not counted: " << watched.unreadable() << " process"
                  << (watched.unreadable() == 1 ? "" : "es") << " that could not be read\n";
    if (findings.leftBehind.empty())
        return;
    std::cerr << "left running by the command:";
    for (const std::uint32_t pid : findings.leftBehind)
        std::cerr << " " << pid;
    std::cerr << " (still running when the recording ended)\n";
}

} // namespace

void StatusLine::Show(const Summary& summary, const monitor::ProcessReading& last,
                      const WatchedProcesses& watched, Clock::time_point started, Clock::time_point now) {
    // Hidden lines never draw. The first call draws at once because drawn_ is false; later ones
    // draw only once 250 ms have passed since the last draw: calls at 0, 100 and 260 ms draw at 0
    // and 260.
    if (!shown_ || (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(250)))
        return;
    drawn_ = true;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - started).count();
    const std::string processes =
        watched.measure().children ? "  " + std::to_string(watched.processes()) + " processes" : "";
    const std::string line =
        FormatDuration(elapsed) + "  " + std::to_string(summary.samples) + " samples" + processes + "  " +
        FormatSize(static_cast<double>(last.curr)) + " (peak " + FormatSize(static_cast<double>(last.peak)) +
        ")  CPU " + std::to_string(last.load) + "%  memory " + FormatVerdictBriefly(summary.verdict());
    // The carriage return goes back to the start of the line and ESC [K erases the rest of a
    // longer earlier line, so the line is drawn over itself with no line feed.
    std::cerr << "\r" << line << "\x1b[K" << std::flush;
}

void StatusLine::Clear() {
    // exchange clears drawn_ and erases only when something was drawn, so a second Clear writes
    // nothing, and the next Show draws at once.
    if (std::exchange(drawn_, false))
        std::cerr << "\r\x1b[K" << std::flush;
}

void SlowReadNote::Check(const WatchedProcesses& watched, int intervalMs) {
    // A tenth of the interval: 1000 ms gives 100 ms.
    const auto limit = std::chrono::milliseconds(intervalMs) / 10;
    // Only pss reads are judged, and each SlowReadNote says it once at most.
    if (said_ || watched.measure().memory != monitor::MemoryMeasure::Pss || watched.readTime() <= limit)
        return;
    said_ = true;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(watched.readTime()).count();
    std::cerr << "vexilo-record: reading pss took " << ms << " ms, more than a tenth of the " << intervalMs
              << " ms interval: the kernel walks the page tables of every process read; "
              << "a longer interval, or rss or anon, costs less\n";
}

namespace {
void PrintMarks(const MarkIntake* marks) {
    // Nothing is printed without a channel or when no mark came at all.
    if (!marks || marks->logged() + marks->dropped() == 0)
        return;
    std::cerr << "marks: " << marks->logged() << " in the log";
    if (marks->dropped() > 0)
        std::cerr << ", " << marks->dropped() << " dropped (more than " << kMarksPerSecond
                  << " came in a second)";
    std::cerr << "\n";
}
void PrintOomKills(const OomWatch* oom) {
    if (!oom)
        return;
    if (!oom->cannotTell().empty())
        std::cerr << "out-of-memory kills: cannot be told: " << oom->cannotTell() << "\n";
    for (const OomKill& kill : oom->kills())
        std::cerr << "killed by the out-of-memory killer: process " << kill.pid << " (" << kill.name
                  << ") at " << NoteTimeText(kill.time).substr(11) << "\n";
}
} // namespace

void PrintSummary(const Summary& summary, const Findings& findings, const Command* command) {
    const bool plain = findings.watched.measure().plain();
    // A plain measure's peak is the kernel's; any other is the highest total seen, as
    // WatchedProcesses reads them.
    std::cerr << FormatSummary(summary, plain ? PeakKind::Kernel : PeakKind::HighestSeen);
    // The span is divided by the gaps, one fewer than the samples: 11 samples over 10 s give
    // 1000.00 ms. One sample has no gap, hence the guard.
    if (summary.samples > 1) {
        char period[64];
        std::snprintf(period, sizeof period, "mean period: %.2f ms\n",
                      summary.SpanSeconds() * 1000 / static_cast<double>(summary.samples - 1));
        std::cerr << period;
    }
    PrintTree(findings);
    PrintMarks(findings.marks);
    PrintOomKills(findings.oom);
    if (!findings.killed.empty())
        std::cerr << "command killed: " << findings.killed << "\n";
    // Stops here without a started command or when it has no peak.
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

} // namespace vexilo::recorder
