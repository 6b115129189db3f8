#pragma once

#include "ExitStatus.h"
#include "LogPart.h"

#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

struct PlotOptions {
    std::vector<std::string> logs;
    std::string output; // an SVG file
    LogPart part;       // as report's: the trend is fitted to this part
    bool clock = false; // several logs: on their clock, not the time since each one's start
    std::string title;
    int width = 800, height = 400;
};

// Draws current memory against time for each log, one SVG: the kernel's
// peak as a thin line where the log has it, the trend of the part chosen
// where one fits (dashed, with its rate and R²), a skipped warm-up shaded,
// gaps in a log as gaps. Status 0, or 1 when a log cannot be read or has no
// samples there, or the picture cannot be written (a file there is left as
// it was).
int Plot(const PlotOptions& options);

} // namespace vexilo::recorder
