#pragma once

#include "Phases.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// report --by-mark: a row for each phase of a log, from one mark to the next.
namespace vexilo::recorder {

// The rows as a table, each line ending in a line feed, then the phase that
// grew most: "grew most: load (+50.0 MiB)".
std::string FormatPhases(const PhaseSplitter& phases);
// The same rows into a log's JSON object: "phases", an array with each
// phase's verdict in full, and "grew_most", the mark of the phase that grew
// most (null: none grew).
void AddPhasesJson(const PhaseSplitter& phases, nlohmann::ordered_json& json);

} // namespace vexilo::recorder
