#pragma once

#include <string>
#include <string_view>

// The pieces of SVG the plot writes. Every text that reaches the picture
// passes through XmlText, so any log name or title gives well-formed XML.
namespace vexilo::recorder::svg {

// Text as XML character data or an attribute's value: markup escaped, bytes
// that are not UTF-8 replaced with U+FFFD, control characters XML forbids
// (all below U+0020 but tab and line feed, and DEL) left out.
std::string XmlText(std::string_view text);

std::string OneDecimal(double value);
// Text at a point; a line feed in it starts a second line below.
std::string Text(double x, double y, std::string_view text, const char* anchor,
                 const std::string& extra = {});
std::string Line(double x1, double y1, double x2, double y2, const std::string& colour,
                 const std::string& extra);
// extra holds the fill and any other attributes.
std::string Rect(double x, double y, double width, double height, const std::string& extra);

} // namespace vexilo::recorder::svg
