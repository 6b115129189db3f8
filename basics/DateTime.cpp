#include "DateTime.h"

#include <cmath>

namespace vexilo::basics {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2);
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);

} // namespace

bool IsValidCalendarDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap);
}

std::tm CivilTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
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
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::tm DecodeDateTime(DateTime value) {
    const double whole = std::trunc(value);
    const long long days = static_cast<long long>(whole);
    // Round to the millisecond so 12:00:00 does not come back as 11:59:59.999.
    constexpr auto kMsPerDay = static_cast<long long>(kSecondsPerDay) * 1000;
    long long ms = std::llround(std::fabs(value - whole) * kSecondsPerDay * 1000.0);
    long long dayShift = 0;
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
    const long long weekday = (days + dayShift + kEpochDays + 4) % 7; // 1970-01-01 was a Thursday
    local.tm_wday = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
    local.tm_yday = static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1));
    local.tm_isdst = -1;
    return local;
}

} // namespace vexilo::basics
