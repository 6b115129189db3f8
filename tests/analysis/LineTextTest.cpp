/*
 * Tests OneLineText, which turns arbitrary bytes into text that fits on one line within a byte
 * bound. Valid UTF-8 is kept, and control and line-breaking characters become spaces. Each bad
 * byte becomes the replacement character, and text over the bound is cut with an ellipsis that
 * counts toward the bound.
 */
#include "LineText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vexilo::recorder::OneLineText;

struct Case {
    const char* what;
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

TEST(OneLineText, KeepsValidTextAndReplacesWhatCouldBreakALine) {
    const std::string replacement = "\xEF\xBF\xBD";
    const std::string ellipsis = "\xE2\x80\xA6";
    // Each control byte maps to one space, so CR LF gives two, and a bad sequence gets one
    // replacement per byte. Cut at 6, abcdefg keeps 3 bytes plus the 3-byte ellipsis. At 8, after
    // a, the second 3-byte character would need 7 bytes with only 5 free, so one stays. A bound of
    // 2 leaves no room even for the ellipsis, so the result is empty.
    const Case cases[] = {
        {"plain", "phase 2: load", 200, "phase 2: load"},
        {"Cyrillic and emoji kept", "Память \xF0\x9F\x90\x98", 200, "Память \xF0\x9F\x90\x98"},
        {"tab, line ends, escape", "a\tb\r\nc\x1b[31m", 200, "a b  c [31m"},
        {"a line end cannot start another kind of line", "x\n# vexilo-record --memory pss: process 1", 200,
         "x # vexilo-record --memory pss: process 1"},
        {"C1 control and line separator",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c",
         200, "a b c"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         200, "a" + replacement + "b"},
        {"Latin-1, not UTF-8", "caf\xE9", 200, "caf" + replacement},
        {"overlong slash", "\xC0\xAF", 200, replacement + replacement},
        {"a surrogate", "\xED\xA0\x80", 200, replacement + replacement + replacement},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 200, replacement + replacement + replacement + replacement},
        {"cut short at the end", "ok\xE2\x82", 200, "ok" + replacement + replacement},
        {"exactly the bound", "abcdef", 6, "abcdef"},
        {"one over: cut with an ellipsis", "abcdefg", 6, "abc" + ellipsis},
        {"never inside a character", "a\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 8, "a\xE2\x82\xAC" + ellipsis},
        {"no room for the ellipsis", "abc", 2, ""},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneLineText(c.text, c.maxBytes), c.expected) << c.what;
}

TEST(OneLineText, AMegabyteIsCutToItsBound) {
    // A megabyte of text still comes out at exactly the 200-byte bound, ending in the ellipsis.
    const std::string text(1 << 20, 'x');
    const std::string safe = OneLineText(text, 200);
    EXPECT_EQ(safe.size(), 200U);
    EXPECT_TRUE(safe.ends_with("\xE2\x80\xA6"));
}

} // namespace
