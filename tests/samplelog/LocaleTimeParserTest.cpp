/*
 * Checks LocaleTimeParser against ParseLocaleDateTime, which serves as the reference. Text from
 * FormatLocaleDateTime must be read through the parser's fast layout. On a fixed table per locale,
 * and on 20000 randomly bent writer texts per locale, both must accept the same texts and give the
 * same value. Each test switches locale with ScopedLocale before constructing the parser, so the
 * parser is built under the locale it is then asked to read.
 */
#include "LocaleTimeParser.h"

#include "LocaleTime.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace vexilo::basics;
using namespace vexilo::samplelog;
using testing_support::ScopedLocale;

// The slow way is the reference: both must agree on whether a text is a
// date-time and on its value.
void ExpectSameAsReference(const vexilo::samplelog::LocaleTimeParser& parser, const std::string& text) {
    vexilo::basics::DateTime fast = -1, reference = -1;
    const bool fastOk = parser.Parse(text, fast);
    const bool referenceOk = vexilo::samplelog::ParseLocaleDateTime(text, reference);
    // Acceptance is compared first. Values are compared only when both accepted, since a refused
    // text need not set its output.
    ASSERT_EQ(fastOk, referenceOk) << '"' << text << '"';
    if (fastOk) {
        ASSERT_EQ(fast, reference) << '"' << text << '"';
    }
}

TEST(LocaleTimeParser, LearnsEachTestLocaleAndReadsTheWriterDirectly) {
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        const vexilo::samplelog::LocaleTimeParser parser;
        ASSERT_TRUE(parser.HasFastLayout());
        // Values are days with the time of day as the fraction: .5 is 12:00, .999 is 86.4 seconds
        // before midnight (0.001 × 86400), and .04167 is close to 01:00.
        for (const vexilo::basics::DateTime value : {45374.0, 45374.5, 45374.999, 36526.04167, 46000.7071}) {
            const std::string text = vexilo::samplelog::FormatLocaleDateTime(value);
            vexilo::basics::DateTime read = 0;
            bool fast = false;
            // The third argument reports whether the fast layout read the text, and writer output
            // must always go that way.
            ASSERT_TRUE(parser.Parse(text, read, &fast)) << text;
            EXPECT_TRUE(fast) << text;
            EXPECT_NEAR(read, value, 1.0 / 86400) << text; // the text holds whole seconds
        }
    }
}

TEST(LocaleTimeParser, AgreesWithTheReferenceOnATable) {
    struct Case {
        const char* locale;
        std::vector<std::string> texts;
    };
    // Each list starts from the locale's own form and bends one part of it: 12-hour edges, letter
    // case, a one-digit month, impossible dates, second 60, a wrong or missing marker, doubled or
    // outer spaces, other separators, two-digit years, or empty text. Only agreement is checked,
    // not which verdict is right.
    const Case cases[] = {
        {"en_US.UTF-8",
         {"03/23/2024 05:05:09 PM", "03/23/2024 12:00:00 AM", "03/23/2024 12:00:00 PM",
          "03/23/2024 00:05:09 PM", "03/23/2024 13:05:09 PM", "03/23/2024 05:05:09 pm",
          "3/23/2024 05:05:09 PM", "02/30/2024 05:05:09 PM", "02/29/2023 05:05:09 AM",
          "12/31/1999 11:59:60 PM", "03/23/2024 05:05:09 XM", "03/23/2024 05:05:09",
          "03/23/2024  05:05:09 PM", "13/23/2024 05:05:09 PM", "03/23/0999 05:05:09 PM", ""}},
        {"ru_RU.UTF-8",
         {"23.03.2024 17:05:09", "23.03.2024 24:00:00", "29.02.2024 00:00:00", "29.02.2023 00:00:00",
          "31.04.2024 10:00:00", "23.03.2024 17:60:00", "23.03.2024 17:05:61", "23.3.2024 17:05:09",
          " 23.03.2024 17:05:09", "23.03.2024 17:05:09 ", "23-03-2024 17:05:09", "00.03.2024 17:05:09"}},
        {"C.UTF-8",
         {"03/23/24 17:05:09", "03/23/68 17:05:09", "03/23/69 17:05:09", "03/23/99 00:00:00",
          "03/23/2024 17:05:09", "03/23/24 17:05", "00/23/24 17:05:09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok());
        const vexilo::samplelog::LocaleTimeParser parser;
        for (const std::string& text : c.texts)
            ExpectSameAsReference(parser, text);
    }
}

// Texts near the writer's form: real output with characters replaced,
// dropped, doubled or swapped, and numbers pushed out of range.
std::string Mutate(std::string text, std::mt19937& random) {
    // These are the characters of the writers' forms plus a tab; sizeof alphabet - 1 leaves out
    // the terminating NUL.
    const char alphabet[] = "0123456789 :./-APMapm\t";
    // Zero edits come up in about a third of the draws, so unbent writer output is compared too.
    const int edits = std::uniform_int_distribution<int>(0, 2)(random);
    // The emptiness check matters because erasing can empty the text, and size() - 1 would then
    // wrap around.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        switch (random() % 4) {
        case 0:
            text[at] = alphabet[random() % (sizeof alphabet - 1)];
            break;
        case 1:
            text.erase(at, 1);
            break;
        case 2:
            text.insert(at, 1, text[at]);
            break;
        default:
            // At the last byte there is nothing to swap with, so that edit is lost.
            if (at + 1 < text.size())
                std::swap(text[at], text[at + 1]);
        }
    }
    return text;
}

TEST(LocaleTimeParser, AgreesWithTheReferenceOnRandomTexts) {
    std::mt19937 random(20261213);
    for (const char* name : testing_support::kTestLocales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        const vexilo::samplelog::LocaleTimeParser parser;
        for (int i = 0; i < 20000; ++i) {
            // Any second from 1950 to 2080.
            const vexilo::basics::DateTime value =
                std::floor(std::uniform_real_distribution<double>(18264, 65745)(random) * 86400) / 86400;
            ExpectSameAsReference(parser, Mutate(vexilo::samplelog::FormatLocaleDateTime(value), random));
            // Stop at the first disagreement rather than report up to 20000 per locale.
            if (HasFailure())
                return;
        }
    }
}

} // namespace
