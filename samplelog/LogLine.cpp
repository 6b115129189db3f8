#include "LogLine.h"

#include "LocaleTime.h"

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
    return ParseDataLine(line, [](std::string_view text, DateTime& time) { return ParseLocaleDateTime(text, time); });
}

} // namespace vexilo
