/*
 * Converts between DateTime, a day count from 1899-12-30 with the time of day as its fraction, and
 * std::tm. std::chrono's calendar does the day counting. kEpochDays shifts between the Unix epoch
 * and 1899-12-30. For negative values the fraction is taken as a magnitude, in both directions.
 */
#include "DateTime.h"

#include <chrono>
#include <cmath>

namespace vexilo::basics {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back: C++20's
// calendar, whose years run from -32767 to 32767.
constexpr long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{month}, std::chrono::day{day}};
    // The result counts days from 1970-01-01, so 1899-12-30 gives -25569.
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    year = static_cast<int>(date.year());
    month = static_cast<unsigned>(date.month());
    day = static_cast<unsigned>(date.day());
}

// constexpr, not computed at start-up: a value of another file's made then
// may already need it.
constexpr long long kEpochDays = DaysFromCivil(1899, 12, 30);

} // namespace

int MillisecondOf(DateTime value) {
    // For example, a fraction of 0.5000001 day is 43200008.64 ms, which rounds to 43200009, so
    // this returns 9.
    const long long ms = std::llround(std::fabs(value - std::trunc(value)) * kSecondsPerDay * 1000.0);
    return static_cast<int>(ms % 1000);
}

bool IsValidCalendarDate(int year, int month, int day) {
    // The range is checked before any chrono type is built, since a negative month cast to
    // unsigned would wrap. ok() then rejects dates such as 31 April or 29 February in a year that
    // is not a leap year.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -32767 || year > 32767)
        return false;
    return std::chrono::year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

std::tm CivilTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // tm counts years from 1900 and months from 0; every other field stays zero.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

DateTime EncodeDateTime(const std::tm& local, int milliseconds) {
    const long long days = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                         static_cast<unsigned>(local.tm_mday)) -
                           kEpochDays;
    const double fraction =
        ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + milliseconds / 1000.0) /
        kSecondsPerDay;
    // Before the epoch the time is subtracted: 1899-12-29 12:00 is -1 - 0.5 = -1.5.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::tm DecodeDateTime(DateTime value) {
    const double whole = std::trunc(value);
    const long long days = static_cast<long long>(whole);
    // Round to the millisecond so 12:00:00 does not come back as 11:59:59.999.
    constexpr auto kMsPerDay = static_cast<long long>(kSecondsPerDay) * 1000;
    long long ms = std::llround(std::fabs(value - whole) * kSecondsPerDay * 1000.0);
    long long dayShift = 0;
    // Rounding can make a whole day, for example a fraction of 0.9999999999. That day then carries
    // away from zero: -1.99999999999 becomes day -2 at 00:00.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        dayShift = value >= 0 ? 1 : -1;
    }
    std::tm local{};
    long long year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days + dayShift + kEpochDays, year, month, day);
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = static_cast<int>(month) - 1;
    local.tm_mday = static_cast<int>(day);
    const long long seconds = ms / 1000;
    local.tm_hour = static_cast<int>(seconds / 3600);
    local.tm_min = static_cast<int>(seconds / 60 % 60);
    local.tm_sec = static_cast<int>(seconds % 60);
    const std::chrono::weekday weekday{
        std::chrono::sys_days{std::chrono::days{days + dayShift + kEpochDays}}};
    // c_encoding() counts Sunday as 0, the same as tm_wday.
    local.tm_wday = static_cast<int>(weekday.c_encoding());
    local.tm_yday = static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1));
    // -1 marks daylight saving as unknown.
    local.tm_isdst = -1;
    return local;
}

} // namespace vexilo::basics
