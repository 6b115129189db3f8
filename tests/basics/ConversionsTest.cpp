/*
 * Tests the basic conversions. ParseStrictInt and StrictIntOrThrow take an optional sign and ASCII
 * digits and nothing else, within int64. EncodeDateTime and DecodeDateTime turn a civil time into
 * days since 30 December 1899, with the time of day as a fraction, and back. IsValidCalendarDate
 * checks dates, and NowDateTime is checked against the local clock.
 */
#include "AppError.h"
#include "DateTime.h"
#include "LocaleTime.h"
#include "StrictInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;

TEST(StrictInt, AcceptsSignAndDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Leading zeros are fine, but only one sign, and no spaces, line ends, hex, decimals or
    // non-ASCII digits. INT64_MAX and INT64_MIN fit exactly, and one past either end fails. The
    // characters / and : sit just before 0 and just after 9 in ASCII, so they test both ends of
    // the digit range.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1\r", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"+-1", std::nullopt},
        {"-+1", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"١", std::nullopt},
        // 18 digits take the short way, 19 and more the checked one.
        {"999999999999999999", 999999999999999999},
        {"-999999999999999999", -999999999999999999},
        {"1000000000000000000", 1000000000000000000},
        {"-9223372036854775809", std::nullopt},
        {"00000000000000000000042", 42},
        {"12345678901234567/", std::nullopt},
        {"1:", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vexilo::basics::ParseStrictInt(c.text), c.expected);
    }
}

TEST(StrictInt, FailureCarriesTheText) {
    try {
        vexilo::basics::StrictIntOrThrow("12a");
        FAIL() << "no exception";
    } catch (const AppError& e) {
        // The message quotes the rejected text as given.
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(vexilo::basics::StrictIntOrThrow("-3"), -3);
}

// Months and days are passed 1-based as written; the std::tm built from them counts months from 0
// and years from 1900, which the comparisons below rely on.
std::tm Civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return vexilo::basics::CivilTime(year, month, day, hour, minute, second);
}

TEST(DateTimeNumber, DaysSince30December1899) {
    struct Case {
        std::tm local;
        double expected;
    };
    // Noon on 31 December 1899 is 1.5. Before the epoch the day counts down while the time counts
    // up: 29 December is day −1, and 06:00 adds 0.25 of a day away from zero, giving −1.25.
    const Case cases[] = {
        {Civil(1899, 12, 30), 0.0},
        {Civil(1899, 12, 31, 12), 1.5},
        {Civil(1900, 1, 1), 2.0},
        {Civil(1899, 12, 29, 6), -1.25}, // whole days down, fraction still forward
        {Civil(2000, 2, 29), 36585.0},
        {Civil(2024, 3, 23, 17, 5, 9), 45374.0 + (17 * 3600 + 5 * 60 + 9) / 86400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const vexilo::basics::DateTime value = vexilo::basics::EncodeDateTime(c.local);
        EXPECT_DOUBLE_EQ(value, c.expected);
        const std::tm back = vexilo::basics::DecodeDateTime(value);
        EXPECT_EQ(back.tm_year, c.local.tm_year);
        EXPECT_EQ(back.tm_mon, c.local.tm_mon);
        EXPECT_EQ(back.tm_mday, c.local.tm_mday);
        // The time of day is compared as seconds since midnight.
        EXPECT_EQ(back.tm_hour * 3600 + back.tm_min * 60 + back.tm_sec,
                  c.local.tm_hour * 3600 + c.local.tm_min * 60 + c.local.tm_sec);
    }
    // WholeDays cuts toward zero: 0.9 gives 0, and −1.25 gives −1, the day it stands for.
    EXPECT_EQ(vexilo::basics::WholeDays(0.9), 0);
    EXPECT_EQ(vexilo::basics::WholeDays(-1.25), -1);
    // 23:59:59 plus 999 ms must still decode within the same day and second.
    const std::tm lastMoment =
        vexilo::basics::DecodeDateTime(vexilo::basics::EncodeDateTime(Civil(2024, 12, 31, 23, 59, 59), 999));
    EXPECT_EQ(lastMoment.tm_mday, 31);
    EXPECT_EQ(lastMoment.tm_sec, 59) << "milliseconds never carry into a 60th second";
}

// Every day from 1601 to 2400 goes there and back, with its weekday (counted
// on from 1601-01-01, a Monday) and its day of the year.
TEST(DateTimeNumber, EveryDayOfFourCenturiesReadsBack) {
    std::tm expected = Civil(1601, 1, 1);
    int lastYear = 1601, yday = 0;
    // wday steps mod 7 with each day; std::tm counts Sunday as 0, so Monday starts at 1.
    for (int wday = 1; expected.tm_year + 1900 <= 2400; wday = (wday + 1) % 7) { // 1601-01-01 was a Monday
        const std::tm back = vexilo::basics::DecodeDateTime(vexilo::basics::EncodeDateTime(expected));
        ASSERT_EQ(back.tm_year, expected.tm_year);
        ASSERT_EQ(back.tm_mon, expected.tm_mon);
        ASSERT_EQ(back.tm_mday, expected.tm_mday);
        ASSERT_EQ(back.tm_wday, wday) << back.tm_year + 1900 << "-" << back.tm_mon + 1 << "-" << back.tm_mday;
        ASSERT_EQ(back.tm_yday, yday);
        // The next day by the rule of the calendar itself.
        ++expected.tm_mday;
        // The next day is found by counting on and rolling into the next month or year when
        // IsValidCalendarDate rejects the date; that check is tested on its own below.
        if (!vexilo::basics::IsValidCalendarDate(expected.tm_year + 1900, expected.tm_mon + 1,
                                                 expected.tm_mday)) {
            expected.tm_mday = 1;
            if (++expected.tm_mon == 12)
                expected.tm_mon = 0, ++expected.tm_year;
        }
        // The day of the year resets to 0 on the first day of a new year and counts on otherwise.
        yday = expected.tm_year + 1900 == lastYear ? yday + 1 : 0;
        lastYear = expected.tm_year + 1900;
    }
}

TEST(DateTimeNumber, ValidDates) {
    struct Case {
        int year, month, day;
        bool valid;
    };
    // 2024 and 2000 have a 29 February, but 2023 and 1900 do not; months and days out of range
    // fail, as does year 99999.
    const Case cases[] = {{2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false},
                          {2000, 2, 29, true},  {2024, 4, 31, false}, {2024, 12, 31, true},
                          {2024, 13, 1, false}, {2024, 0, 1, false},  {2024, 1, 0, false},
                          {2024, 1, 32, false}, {99999, 1, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(vexilo::basics::IsValidCalendarDate(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateTimeNumber, NowIsToday) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    // The two clocks are read a moment apart, so they may differ by up to two seconds, which is
    // 2/86400 of a day.
    EXPECT_NEAR(vexilo::samplelog::NowDateTime(), vexilo::basics::EncodeDateTime(local), 2.0 / 86400);
}

} // namespace
