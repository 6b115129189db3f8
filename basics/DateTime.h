#pragma once

#include <cmath>
#include <ctime>

namespace vexilo::basics {

// The program's time type: days since 30 December 1899 in local wall-clock
// time, the fraction being the time of day (0.5 is noon). It is the X value of
// every chart point. Before 1899-12-30 the whole days count down while the
// fraction still counts forward (-1.25 is 29 December 1899, 06:00), so the
// whole part is always the date alone.
using DateTime = double;

inline constexpr double kSecondsPerDay = 86400;

// tm_year, tm_mon, tm_mday, tm_hour, tm_min and tm_sec are used; the rest is
// ignored on the way in and filled on the way out.
DateTime EncodeDateTime(const std::tm& local, int milliseconds = 0);
// A broken-down local time from its parts; month 1..12.
std::tm CivilTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
std::tm DecodeDateTime(DateTime value);
// The milliseconds past the second DecodeDateTime gives, rounded alike.
int MillisecondOf(DateTime value);

// The integer part, truncated towards zero; 0 marks a missing date.
inline long long WholeDays(DateTime value) {
    return static_cast<long long>(std::trunc(value));
}

bool IsValidCalendarDate(int year, int month, int day); // month 1..12

} // namespace vexilo::basics
