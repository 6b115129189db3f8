/*
 * Turns a log's phases, split at its marks, into the --by-mark table and its JSON form. Each row
 * has the phase's start, duration, memory at start, at end and at peak, and a growth verdict
 * judged from that phase's own envelope alone. After the rows comes the phase that grew most, or a
 * line saying none grew.
 */
#include "ByMark.h"

#include "CompareJson.h"
#include "NoteLine.h"
#include "Summary.h"
#include "TableCell.h"

#include <algorithm>

namespace vexilo::recorder {
namespace {

std::string Size(const std::optional<std::int64_t>& kib) {
    return kib ? FormatSize(static_cast<double>(*kib)) : "-";
}

std::string Name(const Phase& phase) {
    // An empty text is the phase before any mark.
    return phase.text.empty() ? "(before the first mark)" : phase.text;
}

// Its memory's verdict in a few words; "too short" until it has the windows
// a verdict needs.
std::string Judged(const Verdict& verdict) {
    // Only the TooShort reason is reworded; every other verdict keeps its brief form.
    return verdict.reason == VerdictReason::TooShort ? "too short" : FormatVerdictBriefly(verdict);
}

} // namespace

std::string FormatPhases(const PhaseSplitter& phases) {
    std::string text = "phases by mark:\n  " + Cell("start", 12) + Cell("duration", 10) +
                       Cell("at start", 9) + Cell("at end", 9) + Cell("peak", 9) + Cell("memory", 14) +
                       "mark\n";
    for (const Phase& phase : phases.phases()) {
        // The day is the log's, as its samples say.
        text += "  " + Cell(NoteTimeText(phase.start).substr(11), 12) +
                Cell(FormatDuration(phase.Seconds()), 10) + Cell(Size(phase.startKib), 9) +
                Cell(Size(phase.endKib), 9) +
                Cell(phase.peakKib > 0 ? FormatSize(static_cast<double>(phase.peakKib)) : "-", 9) +
                Cell(Judged(JudgeGrowth(phase.envelope)), 14) + Name(phase) + "\n";
    }
    // GrewMost gives null when no phase grew, and then the last line says so in place of a size.
    const Phase* most = phases.GrewMost();
    if (!most)
        return text + "grew most: none of them grew\n";
    return text + "grew most: " + Name(*most) + " (+" + FormatSize(static_cast<double>(*most->GrownKib())) +
           ")\n";
}

void AddPhasesJson(const PhaseSplitter& phases, nlohmann::ordered_json& json) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Phase& phase : phases.phases()) {
        // A missing figure becomes JSON null, not 0.
        const auto kib = [](const std::optional<std::int64_t>& value) {
            return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
        };
        rows.push_back({{"mark", phase.text},
                        {"start", NoteTimeText(phase.start)},
                        {"seconds", phase.Seconds()},
                        {"samples", phase.samples},
                        {"start_kib", kib(phase.startKib)},
                        {"end_kib", kib(phase.endKib)},
                        {"peak_kib", phase.peakKib > 0 ? kib(phase.peakKib) : kib(std::nullopt)},
                        {"verdict", VerdictJson(JudgeGrowth(phase.envelope))}});
    }
    json["phases"] = rows;
    const Phase* most = phases.GrewMost();
    // The mark's text goes in as it is, so the phase before the first mark gives an empty string
    // here, unlike the table's name.
    json["grew_most"] = most ? nlohmann::ordered_json(most->text) : nlohmann::ordered_json(nullptr);
}

} // namespace vexilo::recorder
