/*
 * Lays out one row for each process run of a log that followed a name, as a text table and as
 * JSON. Each row has the pid, when its first sample came, how long its samples spanned, its first,
 * last and peak memory, its own growth verdict and how the process ended. A run without samples
 * keeps only its pid and how it ended.
 */
#include "ByProcess.h"

#include "CompareJson.h"
#include "NoteLine.h"
#include "Summary.h"
#include "TableCell.h"

#include <algorithm>

namespace vexilo::recorder {
namespace {

std::string HowItEnded(const ProcessRun& run) {
    // An out-of-memory kill is told first, even when an end was also recorded; with no end, the
    // process was still being recorded when the log stopped.
    if (run.oomKilled)
        return "killed: out of memory";
    if (!run.ended)
        return "recorded to the end";
    // The status is given only when the end recorded one.
    return run.ended->status ? "ended, status " + std::to_string(*run.ended->status) : "ended";
}

std::string Kib(std::int64_t kib) {
    return FormatSize(static_cast<double>(kib));
}

} // namespace

std::string FormatProcessRuns(const std::vector<ProcessRun>& runs) {
    std::string text = "processes followed:\n  " + Cell("pid", 8) + Cell("first sample", 19) +
                       Cell("over", 10) + Cell("first", 9) + Cell("last", 9) + Cell("peak", 9) +
                       Cell("memory", 14) + "end\n";
    for (const ProcessRun& run : runs) {
        // A pid of 0 shows as "-".
        const std::string pid = run.pid > 0 ? std::to_string(run.pid) : "-";
        // No samples: no time, span, memory or verdict, only the pid and how it ended.
        if (run.samples == 0) {
            text += "  " + Cell(pid, 8) + Cell("-", 19) + Cell("-", 10) + Cell("", 9) + Cell("", 9) +
                    Cell("", 9) + Cell("no samples", 14) + HowItEnded(run) + "\n";
            continue;
        }
        // Samples have whole seconds.
        text += "  " + Cell(pid, 8) + Cell(NoteTimeText(run.start).substr(0, 19), 19) +
                Cell(FormatDuration((run.end - run.start) * basics::kSecondsPerDay), 10) +
                Cell(Kib(run.firstKib), 9) + Cell(Kib(run.lastKib), 9) + Cell(Kib(run.peakKib), 9) +
                Cell(FormatVerdictBriefly(JudgeGrowth(run.envelope)), 14) + HowItEnded(run) + "\n";
    }
    return text;
}

nlohmann::ordered_json ProcessRunsJson(const std::vector<ProcessRun>& runs) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ProcessRun& run : runs) {
        // ended and status start as null and stay so unless the run recorded an end, with a status
        // for the second.
        nlohmann::ordered_json row = {{"pid", run.pid},         {"name", run.name},
                                      {"samples", run.samples}, {"oom_killed", run.oomKilled},
                                      {"ended", nullptr},       {"status", nullptr}};
        if (run.ended) {
            row["ended"] = NoteTimeText(run.ended->time);
            if (run.ended->status)
                row["status"] = *run.ended->status;
        }
        // Without samples, these keys are left out of the row altogether.
        if (run.samples > 0) {
            row["first_sample"] = NoteTimeText(run.start);
            // start and end count days, so their difference times the seconds in a day gives
            // seconds: 0.01 days is 864 s, as in the table.
            row["seconds"] = (run.end - run.start) * basics::kSecondsPerDay;
            row["memory_kib"] = {{"first", run.firstKib}, {"last", run.lastKib}, {"max", run.peakKib}};
            row["verdict"] = VerdictJson(JudgeGrowth(run.envelope));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace vexilo::recorder
