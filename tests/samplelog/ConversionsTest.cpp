/*
 * Tests the strict integer parser, the date-time number and its text forms in the locale. The
 * number counts days from 30 December 1899 and holds the time of day as a fraction. ParseStrictInt
 * returns nothing on bad input, while StrToInt throws an AppError that quotes the text.
 * EncodeDateTime and DecodeDateTime must round-trip civil times. Each locale test sets the process
 * locale through ScopedLocale, so formatting and parsing use the same locale.
 */
#include "DateTime.h"
#include "LocaleTime.h"
#include "ScopedLocale.h"
#include "StrictInt.h"

#include "AppError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vexilo;
using testing_support::ScopedLocale;

// Only one optional sign and ASCII digits pass, across the whole int64 range. One past INT64_MAX
// fails, as do surrounding spaces, a trailing CR, hex, doubled signs, a decimal point and a
// non-ASCII digit.
TEST(StrictInt, AcceptsSignAndDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {"007", 7},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1\r", std::nullopt}, {"0x10", std::nullopt}, {"$10", std::nullopt},
        {"+-1", std::nullopt}, {"-+1", std::nullopt}, {"--1", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt}, {"1.5", std::nullopt}, {"١", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStrictInt(c.text), c.expected);
    }
}

TEST(StrictInt, FailureCarriesTheText) {
    try {
        StrToInt("12a");
        FAIL() << "no exception";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt("-3"), -3);
}

// Shorthand for CivilTime, with the time of day defaulting to midnight.
std::tm Civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return CivilTime(year, month, day, hour, minute, second);
}

TEST(DateTimeNumber, DaysSince30December1899) {
    struct Case {
        std::tm local;
        double expected;
    };
    // Noon on 31 December 1899 is 1.5. Before the epoch the integer part counts days back, -1 for
    // 29 December, while the fraction still runs forward from that day's midnight. So 06:00 gives
    // -1.25, not -0.75.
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
        const DateTime value = EncodeDateTime(c.local);
        EXPECT_DOUBLE_EQ(value, c.expected);
        const std::tm back = DecodeDateTime(value);
        EXPECT_EQ(back.tm_year, c.local.tm_year);
        EXPECT_EQ(back.tm_mon, c.local.tm_mon);
        EXPECT_EQ(back.tm_mday, c.local.tm_mday);
        EXPECT_EQ(back.tm_hour * 3600 + back.tm_min * 60 + back.tm_sec,
                  c.local.tm_hour * 3600 + c.local.tm_min * 60 + c.local.tm_sec);
    }
    // WholeDays truncates toward zero and does not floor, which matches how negative numbers keep
    // their fraction.
    EXPECT_EQ(WholeDays(0.9), 0);
    EXPECT_EQ(WholeDays(-1.25), -1);
    // 999 ms into the last second of a year must not round up into a 60th second or into the next
    // day.
    const std::tm lastMoment = DecodeDateTime(EncodeDateTime(Civil(2024, 12, 31, 23, 59, 59), 999));
    EXPECT_EQ(lastMoment.tm_mday, 31);
    EXPECT_EQ(lastMoment.tm_sec, 59) << "milliseconds never carry into a 60th second";
}

TEST(DateTimeNumber, NowIsToday) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Two seconds of slack allow the clock to tick between the two readings.
    EXPECT_NEAR(NowDateTime(), EncodeDateTime(local), 2.0 / 86400);
}

struct LocaleCase {
    const char* locale;
    const char* text; // 2024-03-23 17:05:09 as the locale writes it
};

TEST(LocaleDateTime, WritesAndReadsEachLocalesOwnForm) {
    // Each locale writes its own form: C has two-digit years and en_US has a 12-hour clock with
    // PM.
    const LocaleCase cases[] = {
        {"C.UTF-8", "03/23/24 17:05:09"},
        {"en_US.UTF-8", "03/23/2024 05:05:09 PM"},
        {"ru_RU.UTF-8", "23.03.2024 17:05:09"},
    };
    const DateTime sample = EncodeDateTime(Civil(2024, 3, 23, 17, 5, 9));
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(c.locale);
        // The locale may not be installed on the system, and then the case cannot run.
        ASSERT_TRUE(locale.ok()) << "locale missing: ./test.sh generates it";
        EXPECT_EQ(FormatLocaleDateTime(sample), c.text);
        DateTime parsed = 0;
        ASSERT_TRUE(ParseLocaleDateTime(c.text, parsed));
        // Half a second of tolerance, because the text carries no milliseconds.
        EXPECT_NEAR(parsed, sample, 0.5 / 86400);
    }
}

TEST(LocaleDateTime, RoundTripsAcrossTheDayAndYears) {
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        // These cover a new year, a leap day, a year's last second and 1999. For 1999, C's
        // two-digit year must read back into the right century.
        for (const std::tm& t : {Civil(2024, 1, 1, 0, 0, 0), Civil(2024, 2, 29, 12, 0, 0),
                                 Civil(2031, 12, 31, 23, 59, 59), Civil(1999, 7, 4, 0, 30, 1)}) {
            const DateTime value = EncodeDateTime(t);
            DateTime back = 0;
            ASSERT_TRUE(ParseLocaleDateTime(FormatLocaleDateTime(value), back)) << FormatLocaleDateTime(value);
            EXPECT_NEAR(back, value, 0.5 / 86400) << FormatLocaleDateTime(value);
        }
    }
}

TEST(LocaleDateTime, RejectsWhatTheWriterDoesNotProduce) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Rejected are a date alone, trailing text, impossible days, months and hours, and another
    // locale's form.
    for (const char* text : {"", "23.03.2024", "23.03.2024 17:05:09x", "23.03.2024 17:05:09\t1",
                             "31.02.2024 10:00:00", "23.13.2024 10:00:00", "23.03.2024 25:00:00",
                             "03/23/2024 05:05:09 PM", "garbage"}) {
        SCOPED_TRACE(text);
        // The sentinel 7 checks that a failed parse leaves its output untouched.
        DateTime value = 7;
        EXPECT_FALSE(ParseLocaleDateTime(text, value));
        EXPECT_EQ(value, 7);
    }
}

} // namespace
