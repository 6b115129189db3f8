#pragma once

#include "LineSeries.h"
#include "LogPoints.h"

#include <optional>
#include <string>

class QWidget;

namespace vexilo::app {

// Reads a whole log. A load that takes longer than about half a second shows
// its progress over parent and can be cancelled: then nothing is returned.
// Fails with "Cannot open file" when the file cannot be read.
std::optional<charts::LogPoints> LoadLogWithProgress(const std::string& path, QWidget* parent);

} // namespace vexilo::app
