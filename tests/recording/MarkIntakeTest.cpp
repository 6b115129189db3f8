// Marks as the channel gives them: whole lines, in whatever pieces they
// come, each stamped and rate-limited, on a clock given from outside.
#include "MarkIntake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexilo::recorder::kMarkReadsInARow;
using vexilo::recorder::kMarksPerSecond;
using vexilo::recorder::Mark;
using vexilo::recorder::MarkIntake;
using vexilo::recorder::WatchedProcesses;
using namespace std::chrono_literals;

// Collects what the intake hands out: each logged mark, and how many times memory was read for
// one.
struct Taken {
    std::vector<Mark> marks;
    int reads = 0;
};

// All arrivals share one wall time. The reader counts its calls and answers 1000 plus that count,
// with a peak of 2000, so the first mark read gets 1001.
MarkIntake::Arrival At(MarkIntake::Clock::time_point now, Taken& taken) {
    return {now, 46000.5,
            [&taken]() -> std::optional<WatchedProcesses::Memory> {
                ++taken.reads;
                return WatchedProcesses::Memory{1000 + taken.reads, 2000};
            },
            [&taken](const Mark& mark) { taken.marks.push_back(mark); }};
}

// A fixed start on the intake's own clock. Later arrivals add 500 ms or 1500 ms to it, so the rate
// limits are exercised without real time passing.
const MarkIntake::Clock::time_point kStart{std::chrono::hours(1000)};

TEST(MarkIntake, EveryWholeLineIsOneMarkHoweverItsBytesCome) {
    struct Case {
        const char* label;
        std::vector<std::string> pieces;
        std::vector<std::string> texts;
    };
    // 5000 bytes is past the 4096 the cases expect, whether it arrives whole or as 3000 bytes and
    // then the rest.
    const std::string longLine(5000, 'x');
    const Case cases[] = {
        {"one", {"load\n"}, {"load"}},
        {"split anywhere", {"lo", "ad\nser", "ve\n"}, {"load", "serve"}},
        {"several in one read", {"a\nb\nc\n"}, {"a", "b", "c"}},
        {"CR LF, and empty lines are no marks", {"a\r\n\n\r\nb\n"}, {"a", "b"}},
        {"no line end yet: not a mark", {"half"}, {}},
        // A sender that wrote more than a pipe takes whole: its first 4096
        // bytes are the mark, and the rest of its line is left out.
        {"too long, in one piece", {longLine + "\nnext\n"}, {longLine.substr(0, 4096), "next"}},
        {"too long, in pieces",
         {longLine.substr(0, 3000), longLine.substr(3000) + "\nnext\n"},
         {longLine.substr(0, 4096), "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MarkIntake intake(1000);
        Taken taken;
        for (const std::string& piece : c.pieces)
            intake.Take(piece, At(kStart, taken));
        std::vector<std::string> texts;
        for (const Mark& mark : taken.marks)
            texts.push_back(mark.text);
        EXPECT_EQ(texts, c.texts);
        // Only completed lines are logged. A trailing piece without a line end is neither logged
        // nor dropped.
        EXPECT_EQ(intake.logged(), c.texts.size());
        EXPECT_EQ(intake.dropped(), 0U);
    }
}

TEST(MarkIntake, AFloodIsDroppedAndCountedAndMemoryReadsAreRationed) {
    MarkIntake intake(1000);
    Taken taken;
    std::string flood;
    // 3000 marks arrive in one read at a single instant, more than a second's allowance.
    for (int i = 0; i < 3000; ++i)
        flood += "m" + std::to_string(i) + "\n";
    intake.Take(flood, At(kStart, taken));
    // Marks past kMarksPerSecond at one instant are counted as dropped, not held for later.
    EXPECT_EQ(intake.logged(), static_cast<std::uint64_t>(kMarksPerSecond));
    EXPECT_EQ(intake.dropped(), 3000 - static_cast<std::uint64_t>(kMarksPerSecond));
    // Memory is read only for the first kMarkReadsInARow marks of the burst; the rest carry no
    // reading, as the last mark shows.
    EXPECT_EQ(taken.reads, static_cast<int>(kMarkReadsInARow)) << "then one an interval";
    EXPECT_EQ(taken.marks[0].currKib, 1001);
    EXPECT_EQ(taken.marks[0].peakKib, 2000);
    EXPECT_FALSE(taken.marks.back().currKib) << "not read: logged with none";

    // Half a second on, half the marks again; a whole interval on, one read.
    intake.Take(flood, At(kStart + 500ms, taken));
    // Half a second later, half a second's allowance is free again. No further read happens,
    // because a read interval has not yet passed.
    EXPECT_EQ(intake.logged(), static_cast<std::uint64_t>(kMarksPerSecond * 1.5));
    EXPECT_EQ(taken.reads, static_cast<int>(kMarkReadsInARow));
    // A full second after the burst, another read is allowed, so this mark carries memory.
    intake.Take("one more\n", At(kStart + 1500ms, taken));
    EXPECT_EQ(taken.reads, static_cast<int>(kMarkReadsInARow) + 1);
    EXPECT_TRUE(taken.marks.back().currKib);
}

} // namespace
