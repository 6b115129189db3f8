/*
 * Tests FormatLocaleDateTime and ParseLocaleDateTime under each test locale. A known moment must
 * be written in the locale's own form and read back, and moments across a day and across years
 * must round-trip. Texts the writer does not produce must be refused with the output left as it
 * was. Civil builds a broken-down time through CivilTime, at midnight unless a time is given.
 */
#include "LocaleTime.h"

#include "DateTime.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;
using testing_support::ScopedLocale;

std::tm Civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return vexilo::basics::CivilTime(year, month, day, hour, minute, second);
}

struct LocaleCase {
    const char* locale;
    const char* text; // 2024-03-23 17:05:09 as the locale writes it
};

TEST(LocaleDateTime, WritesAndReadsEachLocalesOwnForm) {
    const LocaleCase cases[] = {
        {"C.UTF-8", "03/23/24 17:05:09"},
        {"en_US.UTF-8", "03/23/2024 05:05:09 PM"},
        {"ru_RU.UTF-8", "23.03.2024 17:05:09"},
    };
    const vexilo::basics::DateTime sample = vexilo::basics::EncodeDateTime(Civil(2024, 3, 23, 17, 5, 9));
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok()) << "locale missing: ./test.sh generates it";
        EXPECT_EQ(vexilo::samplelog::FormatLocaleDateTime(sample), c.text);
        vexilo::basics::DateTime parsed = 0;
        ASSERT_TRUE(vexilo::samplelog::ParseLocaleDateTime(c.text, parsed));
        // Half a second is enough: the sample holds whole seconds, so only rounding in the day
        // fraction remains.
        EXPECT_NEAR(parsed, sample, 0.5 / 86400);
    }
}

TEST(LocaleDateTime, RoundTripsAcrossTheDayAndYears) {
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        // These are the first second of a year, a leap day at noon, the last second of a year and
        // a time before 2000.
        for (const std::tm& t : {Civil(2024, 1, 1, 0, 0, 0), Civil(2024, 2, 29, 12, 0, 0),
                                 Civil(2031, 12, 31, 23, 59, 59), Civil(1999, 7, 4, 0, 30, 1)}) {
            const vexilo::basics::DateTime value = vexilo::basics::EncodeDateTime(t);
            vexilo::basics::DateTime back = 0;
            ASSERT_TRUE(
                vexilo::samplelog::ParseLocaleDateTime(vexilo::samplelog::FormatLocaleDateTime(value), back))
                << vexilo::samplelog::FormatLocaleDateTime(value);
            EXPECT_NEAR(back, value, 0.5 / 86400) << vexilo::samplelog::FormatLocaleDateTime(value);
        }
    }
}

TEST(LocaleDateTime, RejectsWhatTheWriterDoesNotProduce) {
    ScopedLocale locale("ru_RU.UTF-8");
    ASSERT_TRUE(locale.ok());
    for (const char* text :
         {"", "23.03.2024", "23.03.2024 17:05:09x", "23.03.2024 17:05:09\t1", "31.02.2024 10:00:00",
          "23.13.2024 10:00:00", "23.03.2024 25:00:00", "03/23/2024 05:05:09 PM", "garbage"}) {
        SCOPED_TRACE(text);
        // The value is one no parse would give, so the check below shows that a refused text
        // leaves the output untouched.
        vexilo::basics::DateTime value = 7;
        EXPECT_FALSE(vexilo::samplelog::ParseLocaleDateTime(text, value));
        EXPECT_EQ(value, 7);
    }
}

} // namespace
