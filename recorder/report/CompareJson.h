#pragma once

#include "Compare.h"

#include <nlohmann/json.hpp>
#include <optional>

// report --json: the same figures as the text, as JSON objects.
namespace vexilo::recorder {

// A log's figures as a JSON object, its members in the order the text gives
// them.
nlohmann::ordered_json FiguresJson(const LogFigures& figures);
// A verdict: its growth, reason, rate and bounds where it has them.
nlohmann::ordered_json VerdictJson(const Verdict& verdict);
nlohmann::ordered_json ComparisonJson(const LogFigures& baseline, const LogFigures& run,
                                      const std::optional<Regression>& regression);

} // namespace vexilo::recorder
