/*
 * Builds the log's text: both header lines, and one tab-separated data line per sample, with the
 * time in the platform's locale format.
 */
#include "LogFormat.h"

#include "LocaleTime.h"

namespace vexilo::samplelog {

std::string LogHeader() {
    std::string header;
    header.append(kHeaderLine1).append(kLineEnd).append(kHeaderLine2).append(kLineEnd);
    return header;
}

std::string FormatDataLine(const Sample& sample) {
    std::string line = FormatLocaleDateTime(sample.time);
    // The numbers are written as plain decimals: 1024 becomes "1024".
    line.append("\t\t").append(std::to_string(sample.curr));
    line.append("\t\t").append(std::to_string(sample.peak));
    line.append("\t\t").append(std::to_string(sample.load));
    line.append(kLineEnd);
    return line;
}

} // namespace vexilo::samplelog
