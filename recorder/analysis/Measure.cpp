/*
 * Writes and reads the "#" line that says what a log's samples count: the measure word, an
 * optional " --children", then ": process" with the pid and the name. Parsing looks only before
 * the first colon, so the pid and name never change the measure read. LastMeasureIn scans a whole
 * stream for the last such line, and DescribeMeasure words a measure for messages.
 */
#include "Measure.h"

#include "LineText.h"

namespace vexilo::recorder {
namespace {
constexpr std::string_view kLineStart = "# vexilo-record --memory ";
constexpr std::string_view kChildren = " --children";
} // namespace

const char* MeasureWord(monitor::MemoryMeasure memory) {
    switch (memory) {
    case monitor::MemoryMeasure::Anon:
        return "anon";
    case monitor::MemoryMeasure::Pss:
        return "pss";
    case monitor::MemoryMeasure::Rss:
        break;
    }
    // Returning after the switch gives every path a word: Rss breaks out to it.
    return "rss";
}

std::optional<monitor::MemoryMeasure> ParseMeasureWord(std::string_view word) {
    // Each word is compared with MeasureWord's own output, so writing and reading agree; "RSS" or
    // an unknown word gives none.
    for (const monitor::MemoryMeasure memory :
         {monitor::MemoryMeasure::Rss, monitor::MemoryMeasure::Anon, monitor::MemoryMeasure::Pss})
        if (word == MeasureWord(memory))
            return memory;
    return std::nullopt;
}

std::string MeasureLine(const LogMeasure& measure, std::uint32_t pid, const std::string& name) {
    std::string line(kLineStart);
    line += MeasureWord(measure.memory);
    if (measure.children)
        line += kChildren;
    line += ": process " + std::to_string(pid);
    // A name is the system's and may hold anything (Windows allows names
    // of up to 260 characters).
    const std::string shown = OneLineText(name, 1024);
    // A name that cleans to nothing leaves out the parentheses.
    if (!shown.empty())
        line += " (" + shown + ")";
    return line;
}

std::optional<LogMeasure> ParseMeasureLine(std::string_view line) {
    if (!line.starts_with(kLineStart))
        return std::nullopt;
    line.remove_prefix(kLineStart.size());
    // "pss --children: process 42 (x)" gives options "pss --children", so children is true and the
    // memory Pss.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view options = line.substr(0, colon);
    LogMeasure measure;
    if (options.ends_with(kChildren)) {
        measure.children = true;
        options.remove_suffix(kChildren.size());
    }
    const std::optional<monitor::MemoryMeasure> memory = ParseMeasureWord(options);
    if (!memory)
        return std::nullopt;
    measure.memory = *memory;
    return measure;
}

std::optional<LogMeasure> LastMeasureIn(std::istream& log) {
    std::optional<LogMeasure> last;
    std::string line;
    while (std::getline(log, line))
        if (line.starts_with('#')) {
            // Dropping a trailing carriage return lets a log with CRLF line ends read like one
            // with LF.
            if (line.ends_with('\r'))
                line.pop_back();
            // A later measure line replaces an earlier one; a "#" line that does not parse leaves
            // last as it was.
            if (const auto measure = ParseMeasureLine(line))
                last = measure;
        }
    return last;
}

std::string DescribeMeasure(const LogMeasure& measure) {
    return std::string(MeasureWord(measure.memory)) +
           (measure.children ? " of the process and its descendants, summed" : " of the process");
}

} // namespace vexilo::recorder
