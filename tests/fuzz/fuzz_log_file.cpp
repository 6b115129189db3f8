// A whole log, arriving in pieces of any size: must never crash, and must
// give the same rows however the text is cut. The locale comes from LC_ALL.
#include "LogFileReader.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 17;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    vexilo::samplelog::LogColumns wholeRows, piecesRows;
    vexilo::samplelog::LogParser whole(wholeRows), pieces(piecesRows);
    whole.Feed(text);
    whole.Finish();
    for (std::size_t at = 0; at < text.size(); at += piece)
        pieces.Feed(text.substr(at, piece));
    pieces.Finish();
    if (wholeRows.time != piecesRows.time || wholeRows.curr != piecesRows.curr ||
        wholeRows.peak != piecesRows.peak || wholeRows.load != piecesRows.load ||
        whole.lines() != pieces.lines())
        std::abort();
    return 0;
}
