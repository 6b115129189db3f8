/*
 * Accumulates a log's samples into a Summary and turns it and the growth measures (trend line,
 * envelope verdict, robust slope) into the recorder's text. Add feeds each sample to counts,
 * extremes, the trend and the envelope; Restart drops only the growth state, so judging starts
 * over while counts and extremes still cover the whole log; verdict() judges the envelope lazily.
 * The Format functions print sizes in binary units, rates with a sign and "/h", durations in
 * seconds, minutes or hours, and verdicts as sentences.
 */
#include "Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexilo::recorder {

void Summary::Add(const samplelog::Sample& sample, double seconds) {
    // The first sample seeds the extremes, so min and max never start from 0.
    if (samples == 0) {
        firstSeconds = seconds;
        firstCurr = minCurr = maxCurr = sample.curr;
    }
    ++samples;
    lastSeconds = seconds;
    lastCurr = sample.curr;
    minCurr = std::min(minCurr, sample.curr);
    maxCurr = std::max(maxCurr, sample.curr);
    peak = std::max(peak, sample.peak);
    loadSum += static_cast<double>(sample.load);
    maxLoad = std::max(maxLoad, sample.load);
    // The envelope is empty at the first sample and after Restart, so this records where the
    // judged stretch begins.
    if (envelope.samples() == 0)
        judgedFromSeconds = seconds;
    trend.Add(seconds, static_cast<double>(sample.curr));
    envelope.Add(seconds, static_cast<double>(sample.curr));
}

// Counts, extremes and load keep covering the whole log; the next Add sets judgedFromSeconds anew.
void Summary::Restart() {
    trend = Trend{};
    envelope = Envelope{};
    verdict_ = Verdict{};
    judgedWindows_ = 0;
    judgedWindowSeconds_ = 0;
}

const Verdict& Summary::verdict() const {
    const std::size_t windows = envelope.points().size();
    // The cached verdict is judged again only when the envelope has a different number of points
    // or window length, so repeated calls between samples reuse it.
    if (windows != judgedWindows_ || envelope.windowSeconds() != judgedWindowSeconds_) {
        verdict_ = JudgeGrowth(envelope);
        judgedWindows_ = windows;
        judgedWindowSeconds_ = envelope.windowSeconds();
    }
    return verdict_;
}

namespace {
std::string SizeText(const char* format, double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, format, value, unit);
    return text;
}

// The size without its sign, in the unit that keeps the number between 1 and
// 1024: three significant digits, whole KiB.
std::string SizeInItsUnit(double kib) {
    const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    double value = std::abs(kib);
    // 1536 KiB takes one division to 1.5, printed "1.5 MiB"; 150000 KiB gives 146.48, printed "146
    // MiB" since it is at least 100. TiB is the largest unit.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        return SizeText("%.0f %s", value, units[0]);
    return SizeText(value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
}
} // namespace

std::string FormatSize(double kib) {
    // The sign is added here because SizeInItsUnit works on the absolute value.
    std::string text = kib < 0 ? "-" : "";
    return text.append(SizeInItsUnit(kib));
}

std::string FormatRate(double kibPerHour) {
    // Rates always carry a sign; zero prints as "+0 KiB/h".
    std::string text = kibPerHour < 0 ? "-" : "+";
    return text.append(SizeInItsUnit(kibPerHour)).append("/h");
}

std::string FormatDuration(double seconds) {
    char text[64];
    const long long whole = std::llround(seconds);
    // 42.3 prints "42.3s", 90 prints "1m 30s", 3725 prints "1h 02m 05s".
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%.1fs", seconds);
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%lldm %02llds", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

std::string FormatTrend(const Trend& trend) {
    const TrendFitResult fit = TrendFit(trend);
    char text[160];
    switch (fit.state) {
    case TrendState::TooFewSamples:
        // "sample" is singular for exactly one.
        std::snprintf(text, sizeof text, "none yet (%zu sample%s; a trend needs %zu)", trend.count(),
                      trend.count() == 1 ? "" : "s", kTrendMinSamples);
        return text;
    case TrendState::TooShort:
        return "none yet (over " + FormatDuration(fit.line ? fit.line->spanSeconds : 0) + "; a trend needs " +
               FormatDuration(kTrendMinSeconds) + ")";
    case TrendState::NoLineFits:
        std::snprintf(text, sizeof text, "none (no straight line fits: R² %.2f, below %.1f)", fit.line->r2,
                      kTrendMinR2);
        return text;
    case TrendState::Fits:
        break;
    }
    // Gives, for instance, "+1.5 MiB/h (R² 0.97 over 2h 00m 00s)".
    return FormatRateAndFit(*fit.line, " over " + FormatDuration(fit.line->spanSeconds));
}

std::string FormatRateAndFit(const Trend::Line& line, const std::string& more) {
    char r2[16];
    std::snprintf(r2, sizeof r2, "%.2f", line.r2);
    return FormatRate(line.slopePerHour) + " (R² " + r2 + more + ")";
}

std::string FormatTrendBriefly(const Trend& trend) {
    const TrendFitResult fit = TrendFit(trend);
    if (fit.fits())
        return FormatRate(fit.line->slopePerHour);
    return fit.tooLittleData() ? "none yet" : "no line fits";
}

namespace {
std::string Bounds(const RobustSlope& slope) {
    return "95%: " + FormatRate(slope.lowKibPerHour) + " to " + FormatRate(slope.highKibPerHour);
}

std::string More(const Verdict& verdict) {
    return "about " + FormatDuration(verdict.moreSeconds) + " more";
}

// A rise within about two windows of the envelope is one step.
std::string LevelledOff(const Verdict& verdict) {
    const std::string at = FormatDuration(verdict.sinceSeconds);
    // With 600-second steps, a rise over 900 seconds reads as one step, one over 1800 seconds as a
    // rise.
    if (verdict.roseSeconds <= 2 * verdict.stepSeconds)
        return "levelled off after a one-time step of " + FormatSize(verdict.risenKib) + " before " + at;
    return "levelled off at " + at + " after a rise of " + FormatSize(verdict.risenKib) + " over " +
           FormatDuration(verdict.roseSeconds);
}
} // namespace

std::string FormatVerdict(const Verdict& verdict) {
    switch (verdict.reason) {
    case VerdictReason::Rising:
        // Growth that began within the first envelope step is reported as from the start.
        return "growing " + FormatRate(verdict.slope->kibPerHour) + " (" + Bounds(*verdict.slope) + ") " +
               (verdict.sinceSeconds <= verdict.stepSeconds
                    ? "from the start"
                    : "since " + FormatDuration(verdict.sinceSeconds));
    case VerdictReason::Flat:
        return "not growing: flat (at most " + FormatRate(verdict.slope->highKibPerHour) + ")";
    case VerdictReason::LevelledOff:
        return "not growing: " + LevelledOff(verdict) + " (at most " +
               FormatRate(verdict.slope->highKibPerHour) + " since)";
    case VerdictReason::TooShort:
        return "can't tell yet: too short (" + More(verdict) + ")";
    case VerdictReason::LevellingOff:
        return "can't tell yet: flat since " + FormatDuration(verdict.sinceSeconds) +
               ", not yet as long as it rose (" + More(verdict) + ")";
    case VerdictReason::TooNoisy:
        // TooNoisy leaves the switch so its sentence follows it.
        break;
    }
    return "can't tell yet: " + FormatRate(verdict.slope->kibPerHour) + " (" + Bounds(*verdict.slope) +
           ") at this noise (" + More(verdict) + ")";
}

std::string FormatVerdictBriefly(const Verdict& verdict) {
    switch (verdict.growth) {
    case Growth::Growing:
        return FormatRate(verdict.slope->kibPerHour);
    case Growth::NotGrowing:
        // NotGrowing is either flat or levelled off, told apart by the reason.
        return verdict.reason == VerdictReason::Flat ? "flat" : "levelled off";
    case Growth::CantTell:
        break;
    }
    return "can't tell yet";
}

std::string FormatSummary(const Summary& summary, PeakKind peak) {
    std::string text = "samples: " + std::to_string(summary.samples);
    // Returning here keeps the mean load below from dividing by zero.
    if (summary.samples == 0)
        return text + "\n";
    text += " over " + FormatDuration(summary.SpanSeconds()) + "\n";
    text += "memory: first " + FormatSize(static_cast<double>(summary.firstCurr)) + ", last " +
            FormatSize(static_cast<double>(summary.lastCurr)) + ", min " +
            FormatSize(static_cast<double>(summary.minCurr)) + ", max " +
            FormatSize(static_cast<double>(summary.maxCurr)) +
            (peak == PeakKind::Kernel ? "; kernel's peak " : "; highest total seen ") +
            FormatSize(static_cast<double>(summary.peak)) + "\n";
    char cpu[64];
    std::snprintf(cpu, sizeof cpu, "CPU load: mean %.1f%%, highest %lld%%\n",
                  summary.loadSum / static_cast<double>(summary.samples),
                  static_cast<long long>(summary.maxLoad));
    text += cpu;
    text += "memory trend: " + FormatVerdict(summary.verdict()) + "\n";
    return text;
}

} // namespace vexilo::recorder
