#include "LogLine.h"

#include "LocaleTime.h"

namespace vexilo {

std::optional<Sample> ParseDataLine(std::string_view line) {
    Sample sample;
    if (!ParseDataFields(SplitDataLine(line), sample, [](std::string_view text, DateTime& time) {
            return ParseLocaleDateTime(text, time);
        }))
        return std::nullopt;
    return sample;
}

} // namespace vexilo
