/*
 * Compares the summaries of a baseline log and a run log as a text table, as JSON, and as a
 * regression verdict. JudgeRegression measures the run against the baseline's peak. The peak may
 * rise by at most percent of that peak, and the run's slope may exceed the baseline's by at most
 * percent of that peak per hour. The slope test needs a run trend that passes TrendFit, but it
 * takes the baseline's fitted slope whether or not that passes. FormatComparison builds rows
 * padded by character count, and FiguresJson and ComparisonJson give the same figures as ordered
 * JSON.
 */
#include "Compare.h"

#include "Utf8.h"

#include <cmath>
#include <cstdio>

namespace vexilo::recorder {
namespace {

// The slope a run is held against: the line through the baseline as
// measured, fitting or not (a flat baseline's is near 0 whatever its R²).
double MeasuredSlope(const Summary& summary) {
    const std::optional<Trend::Line> line = summary.trend.Fit();
    // A baseline for which no line can be computed counts as flat.
    return line ? line->slopePerHour : 0;
}

std::string Percent(double value, double of) {
    // With a base of 0 the percentage is left out, since it would divide by zero, and the row
    // shows only the absolute change.
    if (of == 0)
        return {};
    char text[32];
    // %+ always prints the sign: 50 of 200 gives " (+25.0%)".
    std::snprintf(text, sizeof text, " (%+.1f%%)", 100 * value / of);
    return text;
}

std::string SignedSize(double kib) {
    // Only a size of zero or more gets a "+" here; a negative one goes to FormatSize as it is.
    return (kib >= 0 ? "+" : "") + FormatSize(kib);
}

std::string SignedDuration(double seconds) {
    // FormatDuration gets the magnitude and the sign is written here, so -90 seconds and +90
    // seconds differ only in that first character.
    return (seconds < 0 ? "-" : "+") + FormatDuration(std::fabs(seconds));
}

// The trend as report gives it on its own: only a line that fits by the
// trend rule; otherwise why there is none, briefly.
std::string TrendText(const Trend& trend) {
    const TrendFitResult fit = TrendFit(trend);
    // Where no line fits, FormatTrendBriefly says why in place of a rate.
    return fit.fits() ? FormatRateAndFit(*fit.line) : FormatTrendBriefly(trend);
}

// How much faster the run's memory grows than the baseline's, KiB an hour:
// only when the run has a trend, against the baseline's slope as measured.
std::optional<double> TrendChange(const Summary& baseline, const Summary& run) {
    const TrendFitResult fit = TrendFit(run.trend);
    if (!fit.fits())
        return std::nullopt;
    return fit.line->slopePerHour - MeasuredSlope(baseline);
}

// Text padded to a width in characters, not bytes: "R²" is three bytes.
std::string Pad(std::string text, std::size_t width) {
    const std::size_t shown = basics::Utf8Characters(text);
    // At least one space is always added, so a value as wide as its column, or wider, still stands
    // apart from the next one.
    return text.append(shown < width ? width - shown : 1, ' ');
}

std::string Row(const std::string& name, const std::string& baseline, const std::string& run,
                const std::string& change) {
    // The columns are 16, 23 and 23 characters wide; the change column comes last and is not
    // padded.
    std::string text = Pad(name, 16) + Pad(baseline, 23) + Pad(run, 23) + change;
    // Padding left by empty trailing cells is trimmed, as in the log row, whose change cell is
    // empty.
    while (text.ends_with(' '))
        text.pop_back();
    return text + "\n";
}

std::string SizeRow(const char* name, std::int64_t baseline, std::int64_t run) {
    const auto difference = static_cast<double>(run - baseline);
    return Row(name, FormatSize(static_cast<double>(baseline)), FormatSize(static_cast<double>(run)),
               SignedSize(difference) + Percent(difference, static_cast<double>(baseline)));
}

nlohmann::ordered_json Difference(double baseline, double run) {
    nlohmann::ordered_json json = {{"absolute", run - baseline}};
    // percent is left out, rather than set to null, when the baseline is 0.
    if (baseline != 0)
        json["percent"] = 100 * (run - baseline) / baseline;
    return json;
}

const char* TrendStateName(TrendState state) {
    switch (state) {
    case TrendState::TooFewSamples:
        return "too_few_samples";
    case TrendState::TooShort:
        return "too_short";
    case TrendState::NoLineFits:
        return "no_line_fits";
    case TrendState::Fits:
        // Fits breaks out to the return after the switch, which also answers any value the cases
        // do not list.
        break;
    }
    return "fits";
}

} // namespace

Regression JudgeRegression(const Summary& baseline, const Summary& run, double percent) {
    Regression r;
    const auto highest = static_cast<double>(baseline.maxCurr);
    const auto excess = static_cast<double>(run.maxCurr - baseline.maxCurr);
    // A zero baseline peak makes any rise infinite and no rise 0%; peaks of 200000 and 230000 KiB
    // give 15%.
    r.peakPercent = highest > 0 ? 100 * excess / highest : (excess > 0 ? INFINITY : 0);
    // The test is strictly above: a rise of exactly percent is not a regression.
    r.peakAbove = r.peakPercent > percent;
    // The limit is percent of the baseline's peak per hour: 10% of 200000 KiB allows growth 20000
    // KiB an hour faster.
    r.slopeLimitPerHour = percent / 100 * highest;
    const std::optional<double> change = TrendChange(baseline, run);
    // Without a fitting run trend, the excess reads 0 and slopeAbove stays false.
    r.slopeExcessPerHour = change.value_or(0);
    r.slopeAbove = change && *change > r.slopeLimitPerHour;
    return r;
}

std::string FormatComparison(const LogFigures& baseline, const LogFigures& run) {
    const Summary &a = baseline.summary, &b = run.summary;
    std::string text = Row("", "baseline", "run", "change");
    text += Row("log", baseline.log, run.log, "");
    // The smaller count is subtracted from the larger and the sign written apart, so the
    // difference is never negative before it is printed.
    text += Row("samples", std::to_string(a.samples), std::to_string(b.samples),
                (b.samples >= a.samples ? "+" : "-") +
                    std::to_string(b.samples >= a.samples ? b.samples - a.samples : a.samples - b.samples));
    text += Row("span", FormatDuration(a.SpanSeconds()), FormatDuration(b.SpanSeconds()),
                SignedDuration(b.SpanSeconds() - a.SpanSeconds()));
    text += SizeRow("peak", a.maxCurr, b.maxCurr);
    // The kernel's own peaks are set side by side only when both logs' measures are plain().
    if (baseline.measure.plain() && run.measure.plain())
        text += SizeRow("kernel's peak", a.peak, b.peak);
    text += SizeRow("at the end", a.lastCurr, b.lastCurr);
    const std::optional<double> change = TrendChange(a, b);
    // The change cell stays empty unless the run's trend fits.
    text += Row("trend", TrendText(a.trend), TrendText(b.trend),
                change ? FormatRate(*change) : "");
    return text;
}

std::string FormatRegression(const Regression& regression, double percent) {
    char limit[32];
    // %g drops trailing zeros, so 10 prints as "10%".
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
    // Both regression lines can appear together; "within" is written only when neither limit is
    // passed.
    if (!regression.above())
        text += std::string("within ") + limit + " of the baseline\n";
    return text;
}

nlohmann::ordered_json FiguresJson(const LogFigures& figures) {
    const Summary& summary = figures.summary;
    nlohmann::ordered_json json = {
        {"log", figures.log},
        {"samples_read", figures.read},
        {"lines_skipped", figures.skipped},
        {"memory", MeasureWord(figures.measure.memory)},
        {"children", figures.measure.children},
        {"samples", summary.samples},
        {"span_seconds", summary.SpanSeconds()},
        {"memory_kib",
         {{"first", summary.firstCurr},
          {"last", summary.lastCurr},
          {"min", summary.minCurr},
          {"max", summary.maxCurr}}},
        {"peak_kib", summary.peak},
        {"cpu_percent",
         {{"mean", summary.loadSum / static_cast<double>(summary.samples)}, {"max", summary.maxLoad}}},
    };
    const TrendFitResult fit = TrendFit(summary.trend);
    // kib_per_hour appears only for a line that passes the trend rule, while r2, points and span
    // appear whenever a line was computed, so a rejected line still shows its figures.
    nlohmann::ordered_json trend = {{"state", TrendStateName(fit.state)}};
    if (fit.fits())
        trend["kib_per_hour"] = fit.line->slopePerHour;
    if (fit.line) {
        trend["r2"] = fit.line->r2;
        trend["points"] = fit.line->points;
        trend["span_seconds"] = fit.line->spanSeconds;
    }
    json["trend"] = trend;
    return json;
}

nlohmann::ordered_json ComparisonJson(const LogFigures& baseline, const LogFigures& run,
                                      const std::optional<Regression>& regression) {
    const Summary &a = baseline.summary, &b = run.summary;
    nlohmann::ordered_json change = {
        {"samples", static_cast<double>(b.samples) - static_cast<double>(a.samples)},
        {"span_seconds", b.SpanSeconds() - a.SpanSeconds()},
        {"max_kib", Difference(static_cast<double>(a.maxCurr), static_cast<double>(b.maxCurr))},
        {"last_kib", Difference(static_cast<double>(a.lastCurr), static_cast<double>(b.lastCurr))},
    };
    if (baseline.measure.plain() && run.measure.plain())
        change["peak_kib"] = Difference(static_cast<double>(a.peak), static_cast<double>(b.peak));
    if (const std::optional<double> trend = TrendChange(a, b))
        change["kib_per_hour"] = *trend;
    nlohmann::ordered_json json = {
        {"baseline", FiguresJson(baseline)}, {"run", FiguresJson(run)}, {"change", change}};
    // regressed is added only when a verdict is passed in.
    if (regression)
        json["regressed"] = {{"peak", regression->peakAbove}, {"trend", regression->slopeAbove}};
    return json;
}

} // namespace vexilo::recorder
