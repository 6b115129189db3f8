/*
 * Reads one data line into a Sample, taking its time with the slower locale reader; any failed
 * field gives an empty optional.
 */
#include "LogLine.h"

#include "LocaleTime.h"

namespace vexilo::samplelog {

std::optional<Sample> ParseDataLine(std::string_view line) {
    Sample sample;
    if (!ParseDataFields(SplitDataLine(line), sample, [](std::string_view text, basics::DateTime& time) {
            return ParseLocaleDateTime(text, time);
        }))
        return std::nullopt;
    return sample;
}

} // namespace vexilo::samplelog
