/*
 * Splits the channel's bytes into lines, keeping a line not yet ended in pending_ across calls and
 * cutting one at kMarkSendBytes. Each nonempty line needs a token of marks_ to be logged, else it
 * is counted dropped; a token of reads_ adds its memory.
 */
#include "MarkIntake.h"

#include "MarkChannel.h"

#include <algorithm>

namespace vexilo::recorder {

// reads_ refills one token an interval: 250 ms gives 4 a second, and 0 counts as 1 ms.
MarkIntake::MarkIntake(int intervalMs)
    : marks_{kMarksPerSecond, kMarksPerSecond, kMarksPerSecond, {}}, reads_{kMarkReadsInARow,
                                                                            1000.0 / std::max(intervalMs, 1),
                                                                            kMarkReadsInARow,
                                                                            {}} {}

bool MarkIntake::Bucket::Take(Clock::time_point now) {
    if (filled)
        tokens = std::min(size, tokens + std::chrono::duration<double>(now - *filled).count() * perSecond);
    filled = now;
    if (tokens < 1)
        return false;
    tokens -= 1;
    return true;
}

void MarkIntake::Take(std::string_view bytes, const Arrival& arrival) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!skipping_)
            pending_.append(piece.substr(0, kMarkSendBytes - std::min(kMarkSendBytes, pending_.size())));
        if (end == std::string_view::npos) {
            // Logged as cut; the rest, up to the next newline, is skipped.
            if (!skipping_ && pending_.size() >= kMarkSendBytes) {
                Arrived(pending_, arrival);
                pending_.clear();
                skipping_ = true;
            }
            return;
        }
        if (!skipping_)
            Arrived(pending_, arrival);
        pending_.clear();
        skipping_ = false;
        bytes.remove_prefix(end + 1);
    }
}

void MarkIntake::Arrived(std::string_view text, const Arrival& arrival) {
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    if (text.empty())
        return;
    if (!marks_.Take(arrival.now)) {
        ++dropped_;
        return;
    }
    Mark mark{arrival.wallTime, std::nullopt, std::nullopt, std::string(text)};
    if (reads_.Take(arrival.now)) {
        if (const std::optional<WatchedProcesses::Memory> memory = arrival.readMemory()) {
            mark.currKib = memory->curr;
            mark.peakKib = memory->peak;
        }
    }
    arrival.log(mark);
    ++logged_;
}

} // namespace vexilo::recorder
