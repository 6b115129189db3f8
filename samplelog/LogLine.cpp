#include "LogLine.h"

#include "LocaleTime.h"
#include "StrictInt.h"

namespace vexilo {
namespace {

constexpr std::size_t kMaxExtraTabs = 99;

std::string_view TakeField(std::string_view& line) {
    const std::size_t tab = line.find('\t');
    const std::size_t position = tab == std::string_view::npos ? 0 : tab + 1;
    const std::string_view field = position > 1 ? line.substr(0, position - 1) : std::string_view();
    SkipField(line, position);
    return field;
}

} // namespace

void SkipField(std::string_view& line, std::size_t position) {
    if (position == 0 || position > line.size())
        return;
    line.remove_prefix(position);
    for (std::size_t i = 0; i < kMaxExtraTabs && !line.empty() && line.front() == '\t'; ++i)
        line.remove_prefix(1);
}

DataLineFields SplitDataLine(std::string_view line) {
    DataLineFields fields;
    fields.time = TakeField(line);
    fields.curr = TakeField(line);
    fields.peak = TakeField(line);
    fields.load = line;
    return fields;
}

std::optional<Sample> ParseDataLine(std::string_view line) {
    const DataLineFields fields = SplitDataLine(line);
    Sample sample;
    sample.curr = ParseStrictInt(fields.curr).value_or(0);
    sample.peak = ParseStrictInt(fields.peak).value_or(0);
    if (sample.curr == 0 || sample.peak == 0)
        return std::nullopt;
    if (!ParseLocaleDateTime(fields.time, sample.time) || WholeDays(sample.time) == 0)
        return std::nullopt;
    sample.load = ParseStrictInt(fields.load).value_or(0);
    return sample;
}

} // namespace vexilo
