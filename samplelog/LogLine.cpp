#include "LogLine.h"

#include "LocaleTime.h"

namespace vexilo {

std::optional<Sample> ParseDataLine(std::string_view line) {
    return ParseDataLine(line, [](std::string_view text, DateTime& time) { return ParseLocaleDateTime(text, time); });
}

} // namespace vexilo
