// A whole log, arriving in pieces of any size: must never crash, and must
// give the same rows and "#" lines, each between the same rows, however the
// text is cut; a "#" line reads as one kind of the recorder's lines at most,
// and writes back as the same. The locale comes from LC_ALL.
#include "LogFileReader.h"
#include "Marks.h"
#include "Measure.h"
#include "OomKills.h"
#include "Restarts.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "");
    return 0;
}

namespace {

struct Rows final : vexilo::samplelog::SampleSink {
    vexilo::samplelog::LogColumns columns;
    std::vector<std::pair<std::size_t, std::string>> notes; // each after so many rows
    void Reserve(std::size_t samples) override { columns.Reserve(samples); }
    void Append(std::span<const vexilo::samplelog::Sample> samples) override { columns.Append(samples); }
    void Note(std::string_view line) override { notes.emplace_back(columns.size(), line); }
    bool operator==(const Rows& other) const {
        return columns.time == other.columns.time && columns.curr == other.columns.curr &&
               columns.peak == other.columns.peak && columns.load == other.columns.load &&
               notes == other.notes;
    }
};

void CheckNotes(const std::vector<std::pair<std::size_t, std::string>>& notes) {
    using namespace vexilo::recorder;
    for (const auto& [rows, note] : notes) {
        const auto mark = ParseMarkLine(note);
        const auto restart = ParseRestartLine(note);
        const auto kill = ParseOomKillLine(note);
        if (int{mark.has_value()} + restart.has_value() + kill.has_value() +
                ParseMeasureLine(note).has_value() >
            1)
            std::abort();
        if (mark) {
            const auto again = ParseMarkLine(MarkLine(*mark));
            if (!again || again->text != mark->text || again->currKib != mark->currKib ||
                again->peakKib != mark->peakKib)
                std::abort();
        }
        if (restart && LineOf(*ParseRestartLine(LineOf(*restart))) != LineOf(*restart))
            std::abort();
        if (kill) {
            const auto again = ParseOomKillLine(OomKillLine(*kill));
            if (!again || again->pid != kill->pid || again->name != kill->name)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 17;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Rows wholeRows, piecesRows;
    vexilo::samplelog::LogParser whole(wholeRows), pieces(piecesRows);
    whole.Feed(text);
    whole.Finish();
    for (std::size_t at = 0; at < text.size(); at += piece)
        pieces.Feed(text.substr(at, piece));
    pieces.Finish();
    if (!(wholeRows == piecesRows) || whole.lines() != pieces.lines())
        std::abort();
    CheckNotes(wholeRows.notes);
    return 0;
}
