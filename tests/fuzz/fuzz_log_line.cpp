// One data line: must never crash, and the fast time reading must agree with
// the C library's on every input. The locale comes from LC_ALL.
#include "LocaleTime.h"
#include "LocaleTimeParser.h"
#include "LogLine.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace {
const vexilo::samplelog::LocaleTimeParser* parser = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "");
    parser = new vexilo::samplelog::LocaleTimeParser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    vexilo::samplelog::Sample fast;
    const bool fastOk = vexilo::samplelog::ParseDataFields(
        vexilo::samplelog::SplitDataLine(line), fast,
        [](std::string_view text, vexilo::basics::DateTime& time) { return parser->Parse(text, time); });
    const auto reference = vexilo::samplelog::ParseDataLine(line);
    if (fastOk != reference.has_value())
        std::abort();
    if (fastOk && (fast.time != reference->time || fast.curr != reference->curr ||
                   fast.peak != reference->peak || fast.load != reference->load))
        std::abort();
    // The time field alone, so the fuzzer reaches the time reader directly.
    vexilo::basics::DateTime a = 0, b = 0;
    const bool timeOk = parser->Parse(line, a);
    if (timeOk != vexilo::samplelog::ParseLocaleDateTime(line, b) || (timeOk && a != b))
        std::abort();
    return 0;
}
