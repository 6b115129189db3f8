/*
 * Turns a log's figures, its verdict and a baseline-versus-run comparison into ordered JSON
 * objects for report --json. Small switch helpers map each enum value to a fixed snake_case word.
 * FiguresJson builds one log's object and nests VerdictJson in it. ComparisonJson calls
 * FiguresJson for both logs, adds a "change" object of run-minus-baseline differences, and adds
 * "regressed" flags only when a regression was judged. ordered_json keeps members in the order
 * they are inserted.
 */
#include "CompareJson.h"

#include "Compare.h"

namespace vexilo::recorder {
namespace {

// The absolute difference is always given, but the percentage only when the baseline is nonzero,
// which avoids dividing by zero. Example: baseline 200 and run 250 give absolute 50 and percent
// 25.
nlohmann::ordered_json Difference(double baseline, double run) {
    nlohmann::ordered_json json = {{"absolute", run - baseline}};
    if (baseline != 0)
        json["percent"] = 100 * (run - baseline) / baseline;
    return json;
}

// Every case but the last returns at once; the last one breaks out to the return after the switch,
// so it and any value outside the enum both come out as that word. GrowthName and ReasonName work
// the same way.
const char* TrendStateName(TrendState state) {
    switch (state) {
    case TrendState::TooFewSamples:
        return "too_few_samples";
    case TrendState::TooShort:
        return "too_short";
    case TrendState::NoLineFits:
        return "no_line_fits";
    case TrendState::Fits:
        break;
    }
    return "fits";
}

const char* GrowthName(Growth growth) {
    switch (growth) {
    case Growth::Growing:
        return "growing";
    case Growth::NotGrowing:
        return "not_growing";
    case Growth::CantTell:
        break;
    }
    return "cant_tell";
}

const char* ReasonName(VerdictReason reason) {
    switch (reason) {
    case VerdictReason::Rising:
        return "rising";
    case VerdictReason::Flat:
        return "flat";
    case VerdictReason::LevelledOff:
        return "levelled_off";
    case VerdictReason::TooShort:
        return "too_short";
    case VerdictReason::LevellingOff:
        return "levelling_off";
    case VerdictReason::TooNoisy:
        break;
    }
    return "too_noisy";
}

} // namespace

nlohmann::ordered_json VerdictJson(const Verdict& verdict) {
    nlohmann::ordered_json json = {{"growth", GrowthName(verdict.growth)},
                                   {"reason", ReasonName(verdict.reason)}};
    // The rate and its bounds are written only when the verdict has a slope.
    if (verdict.slope) {
        json["kib_per_hour"] = verdict.slope->kibPerHour;
        json["low_kib_per_hour"] = verdict.slope->lowKibPerHour;
        json["high_kib_per_hour"] = verdict.slope->highKibPerHour;
    }
    json["since_seconds"] = verdict.sinceSeconds;
    // "more_seconds" is written only for a CantTell verdict; other verdicts leave it out.
    if (verdict.growth == Growth::CantTell)
        json["more_seconds"] = verdict.moreSeconds;
    return json;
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
    nlohmann::ordered_json trend = {{"state", TrendStateName(fit.state)}};
    // The rate is written only when fits() holds. r2, points and span are written whenever the fit
    // has a line at all, whether or not it fits.
    if (fit.fits())
        trend["kib_per_hour"] = fit.line->slopePerHour;
    if (fit.line) {
        trend["r2"] = fit.line->r2;
        trend["points"] = fit.line->points;
        trend["span_seconds"] = fit.line->spanSeconds;
    }
    json["trend"] = trend; // the least-squares line, as before
    json["verdict"] = VerdictJson(summary.verdict());
    return json;
}

nlohmann::ordered_json ComparisonJson(const LogFigures& baseline, const LogFigures& run,
                                      const std::optional<Regression>& regression) {
    // a is the baseline and b is the run; each difference is b minus a.
    const Summary &a = baseline.summary, &b = run.summary;
    nlohmann::ordered_json change = {
        {"samples", static_cast<double>(b.samples) - static_cast<double>(a.samples)},
        {"span_seconds", b.SpanSeconds() - a.SpanSeconds()},
        {"max_kib", Difference(static_cast<double>(a.maxCurr), static_cast<double>(b.maxCurr))},
        {"last_kib", Difference(static_cast<double>(a.lastCurr), static_cast<double>(b.lastCurr))},
    };
    // The peak difference appears only when both logs measure plainly. Report uses the same
    // plain() test to choose the kernel's peak over the highest seen.
    if (baseline.measure.plain() && run.measure.plain())
        change["peak_kib"] = Difference(static_cast<double>(a.peak), static_cast<double>(b.peak));
    // Per its declaration, TrendChange gives a value only when the run's verdict is growing.
    if (const std::optional<double> trend = TrendChange(a, b))
        change["kib_per_hour"] = *trend;
    nlohmann::ordered_json json = {
        {"baseline", FiguresJson(baseline)}, {"run", FiguresJson(run)}, {"change", change}};
    // The peak and trend flags are kept apart, so the JSON shows which of the two limits was
    // crossed.
    if (regression)
        json["regressed"] = {{"peak", regression->peakAbove}, {"trend", regression->slopeAbove}};
    return json;
}

} // namespace vexilo::recorder
