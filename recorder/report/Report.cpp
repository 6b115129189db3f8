/*
 * Reads each log named in the options and prints its figures, either as text or as one JSON line
 * per log. When a baseline is given, it is read once up front and each log is compared with it.
 * Each log, compared or not, is then held against the limits set. Statuses from every log pass
 * through CombinedStatus, so the most severe one wins in the order the header gives. Verdict lines
 * are gathered in a string and printed after the figures, comparison and phases.
 */
#include "Report.h"

#include "ByMark.h"
#include "ByProcess.h"
#include "Compare.h"
#include "CompareJson.h"
#include "LogFileReader.h"
#include "LogPart.h"
#include "Measure.h"
#include "NoteLine.h"
#include "Summary.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

namespace vexilo::recorder {

// The statuses are tested in priority order, and the first one either argument holds wins. For
// example, CombinedStatus(kCantTell, kAboveLimit) gives kAboveLimit. Any other value, 0 included,
// leads to kDone.
int CombinedStatus(int a, int b) {
    for (const int status : {kFailed, kMeasuresDiffer, kAboveLimit, kCantTell})
        if (a == status || b == status)
            return status;
    return kDone;
}

namespace {

// Plural(1, "sample") gives "1 sample" and Plural(3, "line") gives "3 lines"; a count of 0 also
// takes the plural.
std::string Plural(std::uint64_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// How the verdict holds against --max-growth: above it when even the rate's
// lower bound is; within it when memory is not growing or even the upper
// bound is below; otherwise it cannot tell yet, and says so.
int HoldAgainst(const Verdict& verdict, double limit, std::string& said) {
    const std::string limitText = FormatRate(limit);
    const bool levelling = verdict.reason == VerdictReason::LevellingOff;
    // A LevellingOff verdict is never called above here, even when its lower bound exceeds the
    // limit; it falls through to the tests below. Example: a Rising verdict with a lower bound of
    // 12 against a limit of 10 is above.
    if (verdict.slope && !levelling && verdict.slope->lowKibPerHour > limit) {
        said = "above the limit of " + limitText;
        return kAboveLimit;
    }
    // NotGrowing is within the limit whatever its slope. Otherwise the upper bound must be under
    // the limit: an upper bound of 8 against a limit of 10 is within.
    if (verdict.growth == Growth::NotGrowing || (verdict.slope && verdict.slope->highKibPerHour < limit)) {
        said = "within the limit of " + limitText;
        return kDone;
    }
    // Everything else ends here, including a verdict with no slope that is not NotGrowing.
    said = "can't tell yet whether within the limit of " + limitText;
    return kCantTell;
}

// The limits every log is held against, compared or not: the status, and
// what it says in text and in JSON.
int Judge(const LogFigures& figures, const ReportOptions& options, std::string& verdicts,
          nlohmann::ordered_json& json) {
    // With neither limit set, the status stays 0 and no verdict text is added.
    int status = 0;
    const Summary& summary = figures.summary;
    bool aboveGrowth = false;
    if (options.maxGrowthPerHour) {
        std::string said;
        status = HoldAgainst(summary.verdict(), *options.maxGrowthPerHour, said);
        // Only kAboveLimit sets the flag; a kCantTell result leaves "above_limit" false.
        aboveGrowth = status == kAboveLimit;
        verdicts += said + "\n";
    }
    // "above_limit" is written even without --max-growth, and then it is false.
    json["above_limit"] = aboveGrowth;
    if (options.maxPeakKiB) {
        // The peak limit is tested against the highest current memory, maxCurr, not summary.peak.
        const bool above = static_cast<double>(summary.maxCurr) > *options.maxPeakKiB;
        // Combining lets a peak above the limit turn a kCantTell growth status into kAboveLimit.
        status = CombinedStatus(status, above ? kAboveLimit : 0);
        verdicts += (above ? "above the peak limit of " : "within the peak limit of ") +
                    FormatSize(*options.maxPeakKiB) + "\n";
        json["above_peak_limit"] = above;
    }
    return status;
}

void PrintFigures(const LogFigures& f) {
    std::cout << f.log << ": " << Plural(f.read, "sample") << " read, " << Plural(f.skipped, "line")
              << " skipped\n"
              << "measured: " << DescribeMeasure(f.measure) << "\n"
              << FormatSummary(f.summary, f.measure.plain() ? PeakKind::Kernel : PeakKind::HighestSeen);
    for (const OomKill& kill : f.oomKills)
        std::cout << "killed by the out-of-memory killer: process " << kill.pid << " (" << kill.name
                  << ") at " << NoteTimeText(kill.time) << "\n";
    if (!f.runs.empty())
        std::cout << FormatProcessRuns(f.runs);
}

// One run beside the baseline; the status of --max-regress.
int Compare(const LogFigures& baseline, const LogFigures& run, const ReportOptions& options,
            std::string& verdicts, nlohmann::ordered_json& json) {
    // Without --max-regress, no regression is judged, and ComparisonJson leaves out "regressed".
    std::optional<Regression> regression;
    if (options.maxRegressPercent) {
        regression = JudgeRegression(baseline.summary, run.summary, *options.maxRegressPercent);
        verdicts += FormatRegression(*regression, *options.maxRegressPercent);
    }
    json = ComparisonJson(baseline, run, regression);
    // The comparison text prints at once; its regression lines wait in verdicts for the caller to
    // print.
    if (!options.json)
        std::cout << FormatComparison(baseline, run);
    return regression && regression->above() ? kAboveLimit : 0;
}

} // namespace

int Report(const ReportOptions& options) {
    std::optional<LogFigures> baseline;
    // A baseline that cannot be read ends the whole report with its status before any log is read.
    if (options.baseline) {
        OrFailure<LogFigures> read = ReadLogPart(*options.baseline, options.part);
        if (const Failure* failure = std::get_if<Failure>(&read))
            return Say(*failure);
        baseline = std::move(std::get<LogFigures>(read));
    }
    int status = 0;
    for (const std::string& log : options.logs) {
        // A fresh splitter for each log; it is handed to the reader only for --by-mark, and stays
        // unused otherwise.
        PhaseSplitter phases;
        const OrFailure<LogFigures> read = ReadLogPart(log, options.part, options.byMark ? &phases : nullptr);
        // A log that cannot be read adds its status, and the loop goes on with the next log.
        if (const Failure* failure = std::get_if<Failure>(&read)) {
            status = CombinedStatus(status, Say(*failure));
            continue;
        }
        const LogFigures* figures = &std::get<LogFigures>(read);
        // A log that counts something other than the baseline is neither compared nor judged; it
        // adds kMeasuresDiffer.
        if (baseline && baseline->measure != figures->measure) {
            const Failure differ{log + " counts " + DescribeMeasure(figures->measure) + ", " + baseline->log +
                                     " " + DescribeMeasure(baseline->measure) + ": not compared",
                                 kMeasuresDiffer};
            status = CombinedStatus(status, Say(differ));
            continue;
        }
        std::string verdicts;
        nlohmann::ordered_json json;
        // With a baseline, the JSON is the comparison object. Without one, it is the log's own
        // figures plus its processes and OOM kills.
        if (baseline) {
            status = CombinedStatus(status, Compare(*baseline, *figures, options, verdicts, json));
        } else {
            json = FiguresJson(*figures);
            if (!figures->runs.empty())
                json["processes"] = ProcessRunsJson(figures->runs);
            // "oom_kills" is always present, as an empty array when there are none.
            json["oom_kills"] = nlohmann::ordered_json::array();
            for (const OomKill& kill : figures->oomKills)
                json["oom_kills"].push_back(
                    {{"pid", kill.pid}, {"name", kill.name}, {"time", NoteTimeText(kill.time)}});
            if (!options.json)
                PrintFigures(*figures);
        }
        if (options.byMark && options.json)
            AddPhasesJson(phases, json);
        else if (options.byMark)
            std::cout << FormatPhases(phases);
        // Judge runs last so its members join the finished JSON object, and its text follows the
        // figures.
        status = CombinedStatus(status, Judge(*figures, options, verdicts, json));
        // A log's name is bytes, not always UTF-8: what is not shows as U+FFFD.
        if (options.json)
            std::cout << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        else
            std::cout << verdicts;
    }
    return status;
}

} // namespace vexilo::recorder
