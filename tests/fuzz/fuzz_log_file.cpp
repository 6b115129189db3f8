// A whole log, arriving in pieces of any size: must never crash, and must
// give the same rows and "#" lines however the text is cut; a "#" line that
// reads as a mark must write back as the same mark. The locale comes from
// LC_ALL.
#include "LogFileReader.h"
#include "Marks.h"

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
    std::vector<std::string> notes;
    void Reserve(std::size_t samples) override { columns.Reserve(samples); }
    void Append(std::span<const vexilo::samplelog::Sample> samples) override { columns.Append(samples); }
    void Note(std::string_view line) override { notes.emplace_back(line); }
    bool operator==(const Rows& other) const {
        return columns.time == other.columns.time && columns.curr == other.columns.curr &&
               columns.peak == other.columns.peak && columns.load == other.columns.load &&
               notes == other.notes;
    }
};

void CheckMarks(const std::vector<std::string>& notes) {
    for (const std::string& note : notes)
        if (const auto mark = vexilo::recorder::ParseMarkLine(note)) {
            const auto again = vexilo::recorder::ParseMarkLine(vexilo::recorder::MarkLine(*mark));
            if (!again || again->text != mark->text || again->currKib != mark->currKib ||
                again->peakKib != mark->peakKib)
                std::abort();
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
    CheckMarks(wholeRows.notes);
    return 0;
}
