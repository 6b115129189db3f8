#pragma once

#include <string>
#include <vector>

namespace vexilo::recorder {

// A mark where the plot puts it, its text as the log holds it.
struct PlacedMark {
    double x = 0;
    std::string text;
};

// A thin line from top to bottom at each mark, and its text along the top of
// the plot area where it fits: a text that would run into the one before, or
// past right, is left out, and the line stays. Marks in the order of time.
std::string DrawMarks(const std::vector<PlacedMark>& marks, double top, double bottom, double right,
                      const std::string& colour);

} // namespace vexilo::recorder
