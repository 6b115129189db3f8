#pragma once

#include "DateTime.h"
#include "Marks.h"
#include "WatchedProcesses.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexilo::recorder {

// At most this many marks a second go into the log; the rest are dropped and
// counted, so a flood cannot fill the disk.
constexpr double kMarksPerSecond = 1000;
// A mark's memory is read for at most this many marks in a row, then for
// one each interval: a flood at most doubles the reads.
constexpr double kMarkReadsInARow = 16;

// Marks as the channel gives them: bytes split into lines, each stamped,
// given the memory where the rate allows, and handed on to be logged.
class MarkIntake {
public:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        Clock::time_point now;
        basics::DateTime wallTime;
        std::function<std::optional<WatchedProcesses::Memory>()> readMemory;
        std::function<void(const Mark&)> log;
    };

    explicit MarkIntake(int intervalMs);
    // Bytes that came; every line ended in them is a mark. A line longer
    // than a sender may write at once is cut there, its rest left out.
    void Take(std::string_view bytes, const Arrival& arrival);
    std::uint64_t logged() const { return logged_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    void Arrived(std::string_view text, const Arrival& arrival);

    // A bucket of tokens: up to its size at once, then at its rate.
    struct Bucket {
        double size, perSecond, tokens;
        std::optional<Clock::time_point> filled;
        bool Take(Clock::time_point now);
    };

    std::string pending_;   // a line not yet ended
    bool skipping_ = false; // the rest of a line that was cut
    Bucket marks_, reads_;
    std::uint64_t logged_ = 0, dropped_ = 0;
};

} // namespace vexilo::recorder
