#pragma once

#include "LogFormat.h"
#include "Trend.h"
#include "Verdict.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexilo::recorder {

// What a run or a log holds, gathered sample by sample.
struct Summary {
    std::size_t samples = 0;
    double firstSeconds = 0, lastSeconds = 0; // on the clock Add was given
    std::int64_t firstCurr = 0, lastCurr = 0, minCurr = 0, maxCurr = 0;
    std::int64_t peak = 0; // the kernel's peak: the highest peak logged
    double loadSum = 0;
    std::int64_t maxLoad = 0;
    Trend trend;                  // of current memory, since the last restart
    Envelope envelope;            // of current memory, since the last restart
    double judgedFromSeconds = 0; // the first sample trend and envelope count

    // seconds: when the sample was taken, on a clock that does not step. A
    // log holds only its wall-clock times; a recording has a monotonic clock.
    void Add(const samplelog::Sample& sample, double seconds);
    double SpanSeconds() const { return lastSeconds - firstSeconds; }
    // Another process took the place of the one watched: its memory is
    // another's, so the trend and the verdict begin anew at the next sample.
    void Restart();
    // Judged anew only when a window of the envelope has closed, so a
    // recording may ask at every sample.
    const Verdict& verdict() const;

private:
    mutable Verdict verdict_;
    mutable std::size_t judgedWindows_ = 0;
    mutable double judgedWindowSeconds_ = 0;
};

// Sizes in KiB as people read them: "812 KiB", "12.3 MiB", "1.50 GiB".
std::string FormatSize(double kib);
// A memory trend: "+1.2 MiB/h", "-300 KiB/h", "+0 KiB/h".
std::string FormatRate(double kibPerHour);
// "1h 02m 03s", "2m 05s", "7.5s".
std::string FormatDuration(double seconds);
// The trend with its fit: "+1.2 MiB/h (R² 0.97 over 1h 02m 03s)", or why
// there is none (yet).
std::string FormatTrend(const Trend& trend);
// The same in a few words for the status line: "+1.2 MiB/h", "none yet".
std::string FormatTrendBriefly(const Trend& trend);
// A line's rate and fit: "+1.2 MiB/h (R² 0.97)"; more goes inside the
// brackets (" over 1h 02m 03s").
std::string FormatRateAndFit(const Trend::Line& line, const std::string& more = {});
// The leak verdict with its figures: "growing +1.2 MiB/h (95%: +0.9 to
// +1.5 MiB/h) since 2m 05s", "not growing: flat (at most +0.8 MiB/h)",
// "can't tell yet: too short (about 40s more)".
std::string FormatVerdict(const Verdict& verdict);
// The same in a few words for the status line: "+1.2 MiB/h", "flat",
// "levelled off", "can't tell yet".
std::string FormatVerdictBriefly(const Verdict& verdict);
// What the peak column holds: the kernel's peak of one process's resident
// set, or, for any other measure, the highest total the recorder saw.
enum class PeakKind { Kernel, HighestSeen };
// Several lines, each ending in a line feed.
std::string FormatSummary(const Summary& summary, PeakKind peak = PeakKind::Kernel);

} // namespace vexilo::recorder
