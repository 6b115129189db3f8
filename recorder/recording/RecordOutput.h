#pragma once

#include "MarkIntake.h"
#include "OomWatch.h"
#include "Platform.h"
#include "Recording.h"
#include "Sampling.h"
#include "Summary.h"
#include "WatchedProcesses.h"

#include <cstdint>
#include <vector>

// What a recording says on stderr while it runs and when it ends.
namespace vexilo::recorder {

// One line on a terminal, drawn over itself: the time, the samples, the
// memory, the CPU load and the trend so far.
class StatusLine {
public:
    using Clock = Recording::Clock;

    explicit StatusLine(bool shown) : shown_(shown) {}
    // At most four times a second.
    void Show(const Summary& summary, const monitor::ProcessReading& last, const WatchedProcesses& watched,
              Clock::time_point started, Clock::time_point now);
    void Clear();

private:
    bool shown_;
    bool drawn_ = false;
    Clock::time_point lastDrawn_;
};

// Says once that reading the memory takes a good part of the interval.
class SlowReadNote {
public:
    void Check(const WatchedProcesses& watched, int intervalMs);

private:
    bool said_ = false;
};

// What the recording measured and found, beyond the samples themselves.
struct Findings {
    const WatchedProcesses& watched;
    std::vector<std::uint32_t> leftBehind; // a started command's processes still running at the end
    std::string killed;                    // why a started command was killed; empty: it was not
    const MarkIntake* marks = nullptr;     // none: no channel was open
    const OomWatch* oom = nullptr;
};

// The summary at the end; command: the one started, if any.
void PrintSummary(const Summary& summary, const Findings& findings, const Command* command);

} // namespace vexilo::recorder
