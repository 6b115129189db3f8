/*
 * Compares two logs: a table of baseline against run, and a judgment of whether the run regressed
 * by more than a percent. The peak is judged as a percent above the baseline's highest reading.
 * The growth is judged against that same percent of the baseline's peak per hour, using the run's
 * lower-bound rate, so only growth above the limit even at its lowest counts.
 */
#include "Compare.h"

#include "Utf8.h"

#include <cmath>
#include <cstdio>

namespace vexilo::recorder {
namespace {

// The rate a run is held against: the baseline's as its verdict measured
// it, growing or not (a flat baseline's is near 0); 0 before it can.
double MeasuredRate(const Summary& summary) {
    const Verdict& verdict = summary.verdict();
    return verdict.slope ? verdict.slope->kibPerHour : 0;
}

std::string Percent(double value, double of) {
    // No percent is shown against a zero baseline.
    if (of == 0)
        return {};
    char text[32];
    // The + flag always shows the sign: 50 against 200 gives " (+25.0%)".
    std::snprintf(text, sizeof text, " (%+.1f%%)", 100 * value / of);
    return text;
}

std::string SignedSize(double kib) {
    return (kib >= 0 ? "+" : "") + FormatSize(kib);
}

std::string SignedDuration(double seconds) {
    return (seconds < 0 ? "-" : "+") + FormatDuration(std::fabs(seconds));
}

// Text padded to a width in characters, not bytes: "R²" is three bytes.
std::string Pad(std::string text, std::size_t width) {
    const std::size_t shown = basics::Utf8Characters(text);
    // At least one space always follows, so a text as long as its width or longer still stays
    // apart from the next.
    return text.append(shown < width ? width - shown : 1, ' ');
}

std::string Row(const std::string& name, const std::string& baseline, const std::string& run,
                const std::string& change) {
    std::string text = Pad(name, 16) + Pad(baseline, 23) + Pad(run, 23) + change;
    // Cuts the padding after the last cell, and after empty cells at the end.
    while (text.ends_with(' '))
        text.pop_back();
    return text + "\n";
}

std::string SizeRow(const char* name, std::int64_t baseline, std::int64_t run) {
    const auto difference = static_cast<double>(run - baseline);
    return Row(name, FormatSize(static_cast<double>(baseline)), FormatSize(static_cast<double>(run)),
               SignedSize(difference) + Percent(difference, static_cast<double>(baseline)));
}

} // namespace

std::optional<double> TrendChange(const Summary& baseline, const Summary& run) {
    const Verdict& verdict = run.verdict();
    // Only a run judged growing has a change: its rate less the baseline's, which counts as 0
    // while the baseline has no slope.
    if (verdict.growth != Growth::Growing)
        return std::nullopt;
    return verdict.slope->kibPerHour - MeasuredRate(baseline);
}

Regression JudgeRegression(const Summary& baseline, const Summary& run, double percent) {
    Regression r;
    const auto highest = static_cast<double>(baseline.maxCurr);
    const auto excess = static_cast<double>(run.maxCurr - baseline.maxCurr);
    // 120 MiB against a baseline peak of 100 MiB gives 20. A zero baseline peak makes any excess
    // infinite and none 0.
    r.peakPercent = highest > 0 ? 100 * excess / highest : (excess > 0 ? INFINITY : 0);
    r.peakAbove = r.peakPercent > percent;
    // The same percent of the baseline's peak, per hour: 10% of 100 MiB is 10 MiB an hour.
    r.slopeLimitPerHour = percent / 100 * highest;
    const std::optional<double> change = TrendChange(baseline, run);
    // 0 when the run is not growing.
    r.slopeExcessPerHour = change.value_or(0);
    // Above only when even the run's lower bound is.
    r.slopeAbove =
        change && run.verdict().slope->lowKibPerHour - MeasuredRate(baseline) > r.slopeLimitPerHour;
    return r;
}

std::string FormatComparison(const LogFigures& baseline, const LogFigures& run) {
    const Summary &a = baseline.summary, &b = run.summary;
    std::string text = Row("", "baseline", "run", "change");
    text += Row("log", baseline.log, run.log, "");
    text += Row("samples", std::to_string(a.samples), std::to_string(b.samples),
                (b.samples >= a.samples ? "+" : "-") +
                    std::to_string(b.samples >= a.samples ? b.samples - a.samples : a.samples - b.samples));
    text += Row("span", FormatDuration(a.SpanSeconds()), FormatDuration(b.SpanSeconds()),
                SignedDuration(b.SpanSeconds() - a.SpanSeconds()));
    text += SizeRow("peak", a.maxCurr, b.maxCurr);
    // The kernel's peak is compared only when both logs are plain, since only then does a
    // summary's peak come from the kernel.
    if (baseline.measure.plain() && run.measure.plain())
        text += SizeRow("kernel's peak", a.peak, b.peak);
    text += SizeRow("at the end", a.lastCurr, b.lastCurr);
    const std::optional<double> change = TrendChange(a, b);
    text += Row("growth", FormatVerdictBriefly(a.verdict()), FormatVerdictBriefly(b.verdict()),
                change ? FormatRate(*change) : "");
    return text;
}

std::string FormatRegression(const Regression& regression, double percent) {
    char limit[32];
    // %g drops needless zeros: 10 prints as "10%".
    std::snprintf(limit, sizeof limit, "%g%%", percent);
    std::string text;
    if (regression.peakAbove) {
        char above[32];
        std::snprintf(above, sizeof above, "%.1f%%", regression.peakPercent);
        text += std::string("regressed: the peak is ") + above + " above the baseline's, more than " + limit +
                "\n";
    }
    if (regression.slopeAbove)
        text += "regressed: memory grows " + FormatRate(regression.slopeExcessPerHour) +
                " faster than the baseline's, more than " + limit + " of its peak an hour (" +
                FormatRate(regression.slopeLimitPerHour) + ")\n";
    // Neither above: one line saying the run is within the limit.
    if (!regression.above())
        text += std::string("within ") + limit + " of the baseline\n";
    return text;
}

} // namespace vexilo::recorder
