#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexilo::samplelog {

namespace detail {
// The first CR or LF in [at, end), or end. One pass for both: a log line is
// some forty bytes, too short for two library searches to pay off.
inline const char* FindLineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        if (ends != 0)
            return at + std::countr_zero(static_cast<unsigned>(ends));
    }
#endif
    for (; at != end; ++at)
        if (*at == '\n' || *at == '\r')
            return at;
    return end;
}

// Where the line ends and the tabs are in the 64 bytes from at: bit i stands
// for at[i]. A log line fits, so one look finds both its end and its fields.
struct Block {
    std::uint64_t ends = 0, tabs = 0;
};
inline constexpr bool kBlocks =
#if defined(__SSE2__)
    true;
#else
    false;
#endif

inline Block ScanBlock(const char* at) {
    Block block;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + std::ptrdiff_t{16} * i));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        const auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
        block.ends |= std::uint64_t{ends} << (16 * i);
        block.tabs |= std::uint64_t{tabs} << (16 * i);
    }
#else
    (void)at;
#endif
    return block;
}

} // namespace detail

// Cuts text that arrives in pieces into lines. CR LF, LF and a lone CR each
// end a line, as the platform's line lists read text; a last line without a
// line end is a line too. The text need not arrive on line boundaries.
// onLine(std::string_view line, const std::uint64_t* tabs) is called for
// each line; tabs, when not null, has bit i set where line[i] is a tab
// (lines shorter than 64 bytes mostly come with it).
class LineSplitter {
public:
    template <typename OnLine> void Feed(std::string_view chunk, OnLine&& onLine) {
        const char* at = chunk.data();
        const char* const end = at + chunk.size();
        while (at != end)
            at = FeedLine(at, end, onLine);
    }

    // Feed for the text in [at, end), which is not empty, up to and with its
    // first line end: returns where the text after that starts (end when
    // the line goes on past it).
    template <typename OnLine> const char* FeedLine(const char* at, const char* end, OnLine&& onLine) {
        if (std::exchange(crEndedLastChunk_, false) && *at == '\n')
            return at + 1; // the LF of a CR LF split between two chunks
        const char* lineEnd = nullptr;
        std::uint64_t tabs = 0;
        const char* searchFrom = at;
        if (detail::kBlocks && carry_.empty() && end - at >= 64) {
            const detail::Block block = detail::ScanBlock(at);
            if (block.ends != 0) {
                const int length = std::countr_zero(block.ends);
                lineEnd = at + length;
                tabs = block.tabs & ((std::uint64_t{1} << length) - 1);
            } else {
                searchFrom = at + 64; // a long line: its first 64 bytes hold no line end
            }
        }
        const std::uint64_t* known = lineEnd ? &tabs : nullptr;
        if (!lineEnd)
            lineEnd = detail::FindLineEnd(searchFrom, end);
        if (lineEnd == end) {
            carry_.append(at, static_cast<std::size_t>(end - at));
            return end;
        }
        Emit(std::string_view(at, static_cast<std::size_t>(lineEnd - at)), known, onLine);
        at = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (at == end)
                crEndedLastChunk_ = true;
            else if (*at == '\n')
                ++at;
        }
        return at;
    }

    template <typename OnLine> void Finish(OnLine&& onLine) {
        if (!carry_.empty())
            Emit({}, nullptr, onLine);
        crEndedLastChunk_ = false;
    }

    // Whether the next text starts a line of its own.
    bool AtLineStart() const { return carry_.empty() && !crEndedLastChunk_; }

private:
    template <typename OnLine> void Emit(std::string_view tail, const std::uint64_t* tabs, OnLine& onLine) {
        if (carry_.empty()) {
            onLine(tail, tabs);
            return;
        }
        carry_.append(tail);
        onLine(std::string_view(carry_), nullptr);
        carry_.clear();
    }

    std::string carry_; // the start of a line the last chunk did not finish
    bool crEndedLastChunk_ = false;
};

} // namespace vexilo::samplelog
