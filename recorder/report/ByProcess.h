#pragma once

#include "ProcessRuns.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// report of a log that followed a name across restarts: a row for each
// process, with its own verdict, so "leak, restart, leak" never reads as flat.
namespace vexilo::recorder {

// Each line ending in a line feed.
std::string FormatProcessRuns(const std::vector<ProcessRun>& runs);
nlohmann::ordered_json ProcessRunsJson(const std::vector<ProcessRun>& runs);

} // namespace vexilo::recorder
