#include "PlotMarks.h"

#include "LineText.h"
#include "Svg.h"
#include "Utf8.h"

namespace vexilo::recorder {
namespace {
// A label keeps this much of a mark's text, at some 6 pixels a character
// (10-pixel type), with this gap after it.
constexpr std::size_t kLabelBytes = 40;
constexpr double kCharWidth = 6, kGap = 8;
} // namespace

std::string DrawMarks(const std::vector<PlacedMark>& marks, double top, double bottom, double right,
                      const std::string& colour) {
    std::string svg = "<g class=\"marks\">\n";
    double freeFrom = -1e9; // where the next label may begin
    for (const PlacedMark& mark : marks) {
        svg += svg::Line(mark.x, top, mark.x, bottom, colour, " stroke-width=\"0.8\" stroke-opacity=\"0.6\"");
        const std::string label = OneLineText(mark.text, kLabelBytes);
        const double width = kCharWidth * static_cast<double>(basics::Utf8Characters(label));
        const double x = mark.x + 3;
        if (label.empty() || x < freeFrom || x + width > right)
            continue;
        svg += svg::Text(x, top + 12, label, "start", " font-size=\"10\" fill=\"" + colour + "\"");
        freeFrom = x + width + kGap;
    }
    return svg + "</g>\n";
}

} // namespace vexilo::recorder
