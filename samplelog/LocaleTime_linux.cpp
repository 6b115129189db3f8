#include "LocaleTime.h"

#include <array>
#include <chrono>
#include <clocale>
#include <ctime>
#include <locale.h>

namespace vexilo::samplelog {
namespace {

// %x and %X are the C library's short date and long time of LC_TIME: for
// example "12/31/2024 11:59:59 PM" in en_US, "31.12.2024 23:59:59" in ru_RU,
// "12/31/24 23:59:59" in C. strptime reads back exactly the same pattern.
constexpr const char* kPattern = "%x %X";

} // namespace

std::string FormatLocaleDateTime(basics::DateTime value) {
    const std::tm local = basics::DecodeDateTime(value);
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, kPattern, &local);
    return std::string(text, length);
}

bool ParseLocaleDateTime(std::string_view text, basics::DateTime& value) {
    if (text.empty() || text.size() > 127 || text.find('\0') != std::string_view::npos)
        return false;
    char buffer[128];
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    std::tm local{};
    const char* end = ::strptime(buffer, kPattern, &local);
    if (end == nullptr || *end != '\0')
        return false;
    if (!basics::IsValidCalendarDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) ||
        local.tm_sec > 59)
        return false; // strptime takes 31 February and leap second 60 at face value
    value = basics::EncodeDateTime(local);
    return true;
}

basics::DateTime NowDateTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return basics::EncodeDateTime(local, static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

std::optional<std::string> LocaleThatReads(std::string_view text) {
    // The window's own language first, then some that write dates each their own way.
    constexpr std::array kCandidates = {"ru_RU.UTF-8", "en_US.UTF-8", "en_GB.UTF-8",
                                        "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
    for (const char* name : kCandidates) {
        const locale_t candidate = ::newlocale(LC_TIME_MASK, name, nullptr);
        if (candidate == nullptr)
            continue; // not on this system
        const locale_t previous = ::uselocale(candidate);
        basics::DateTime value = 0;
        const bool read = ParseLocaleDateTime(text, value); // strptime reads in the thread's locale
        ::uselocale(previous);
        ::freelocale(candidate);
        if (read)
            return name;
    }
    return std::nullopt;
}

std::string TimeLocaleName() {
    const char* name = std::setlocale(LC_TIME, nullptr);
    return name ? name : "C";
}

} // namespace vexilo::samplelog
