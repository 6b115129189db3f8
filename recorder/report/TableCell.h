#pragma once

#include <algorithm>
#include <string>

namespace vexilo::recorder {

// A cell of report's tables: its text padded to width, then two spaces.
// Widths count bytes: every cell but a row's last is ASCII.
inline std::string Cell(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text + "  ";
}

} // namespace vexilo::recorder
