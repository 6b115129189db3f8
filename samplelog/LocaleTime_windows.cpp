#include "LocaleTime.h"

#include <windows.h>
// windows.h first: the automation header builds on its types.
#include <oleauto.h>
#include <string>

namespace vexilo::samplelog {
namespace {

SYSTEMTIME ToSystemTime(const std::tm& local) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    return time;
}

} // namespace

// The user's short date and long time formats, in the ANSI code page.
std::string FormatLocaleDateTime(basics::DateTime value) {
    const SYSTEMTIME time = ToSystemTime(basics::DecodeDateTime(value));
    char date[128] = {}, clock[128] = {};
    if (!::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date) ||
        !::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, sizeof clock))
        return {};
    return std::string(date) + " " + clock;
}

// The automation library's reading of a date-time in the user's locale:
// its result is the same day count since 30 December 1899.
bool ParseLocaleDateTime(std::string_view text, basics::DateTime& value) {
    if (text.empty() || text.size() > 127 || text.find('\0') != std::string_view::npos)
        return false;
    wchar_t wide[128] = {};
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, 127);
    if (length <= 0)
        return false;
    DATE date = 0;
    if (FAILED(::VarDateFromStr(wide, LOCALE_USER_DEFAULT, 0, &date)))
        return false;
    // The library sums the parts in its own order; the same sum as the rest
    // of the program makes gives the very same number for the same text.
    value = basics::EncodeDateTime(basics::DecodeDateTime(date));
    return true;
}

basics::DateTime NowDateTime() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return basics::EncodeDateTime(
        basics::CivilTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond),
        now.wMilliseconds);
}

// Windows names its locales otherwise and reads times in the user's own
// format, which the program cannot switch for a guess.
std::optional<std::string> LocaleThatReads(std::string_view) {
    return std::nullopt;
}

std::string TimeLocaleName() {
    return "the user's";
}

} // namespace vexilo::samplelog
