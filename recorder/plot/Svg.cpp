/*
 * Builds the SVG elements as strings, which callers join into one picture. Every coordinate is
 * written through OneDecimal and every text through XmlText. Text splits its text at a line feed
 * into two tspans, the second 13 units lower.
 */
#include "Svg.h"

#include "Utf8.h"

#include <cstdint>
#include <cstdio>

namespace vexilo::recorder::svg {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

} // namespace

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        // A length of 0 marks a byte that begins no valid sequence. Only that byte is replaced,
        // and the scan goes on at the next byte, so each bad byte gives one U+FFFD.
        const std::size_t length = basics::Utf8SequenceLength(text);
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        const char c = text.front();
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // A multi-byte sequence passes whole. A single byte passes only if it is tab, line
            // feed, or 0x20 and above but not 0x7F, so a byte such as 0x01 is dropped.
            if (length > 1 || c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F))
                out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Text(double x, double y, std::string_view text, const char* anchor, const std::string& extra) {
    std::string out = "<text x=\"" + OneDecimal(x) + "\" y=\"" + OneDecimal(y) + "\" text-anchor=\"" +
                      anchor + "\"" + extra + ">";
    // Only the first line feed splits. A later one stays in the second line, and XmlText keeps it
    // there.
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos)
        return out + XmlText(text) + "</text>\n";
    // Each tspan restates x, so the second line starts at the same x as the first under any
    // anchor.
    return out + "<tspan x=\"" + OneDecimal(x) + "\">" + XmlText(text.substr(0, feed)) +
           "</tspan><tspan x=\"" + OneDecimal(x) + "\" dy=\"13\">" + XmlText(text.substr(feed + 1)) +
           "</tspan></text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& colour,
                 const std::string& extra) {
    return "<line x1=\"" + OneDecimal(x1) + "\" y1=\"" + OneDecimal(y1) + "\" x2=\"" + OneDecimal(x2) +
           "\" y2=\"" + OneDecimal(y2) + "\" stroke=\"" + colour + "\"" + extra + "/>\n";
}

std::string Rect(double x, double y, double width, double height, const std::string& extra) {
    // extra follows a space here, so it needs no leading space of its own, unlike Line's.
    return "<rect x=\"" + OneDecimal(x) + "\" y=\"" + OneDecimal(y) + "\" width=\"" + OneDecimal(width) +
           "\" height=\"" + OneDecimal(height) + "\" " + extra + "/>\n";
}

} // namespace vexilo::recorder::svg
