#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace vexilo {

// Cuts text that arrives in pieces into lines. CR LF, LF and a lone CR each
// end a line, as the platform's line lists read text; a last line without a
// line end is a line too. The text need not arrive on line boundaries.
class LineSplitter {
public:
    template <typename OnLine>
    void Feed(std::string_view chunk, OnLine&& onLine) {
        const char* at = chunk.data();
        const char* const end = at + chunk.size();
        if (crEndedLastChunk_ && at != end) {
            crEndedLastChunk_ = false;
            if (*at == '\n')
                ++at; // the LF of a CR LF split between two chunks
        }
        while (at != end) {
            const auto* lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            const char* stop = lf ? lf : end;
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(stop - at)));
            const char* lineEnd = cr ? cr : lf;
            if (!lineEnd) {
                carry_.append(at, static_cast<std::size_t>(end - at));
                return;
            }
            Emit(std::string_view(at, static_cast<std::size_t>(lineEnd - at)), onLine);
            at = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (at == end)
                    crEndedLastChunk_ = true;
                else if (*at == '\n')
                    ++at;
            }
        }
    }

    template <typename OnLine>
    void Finish(OnLine&& onLine) {
        if (!carry_.empty())
            Emit({}, onLine);
        crEndedLastChunk_ = false;
    }

private:
    template <typename OnLine>
    void Emit(std::string_view tail, OnLine& onLine) {
        if (carry_.empty()) {
            onLine(tail);
            return;
        }
        carry_.append(tail);
        onLine(std::string_view(carry_));
        carry_.clear();
    }

    std::string carry_; // the start of a line the last chunk did not finish
    bool crEndedLastChunk_ = false;
};

} // namespace vexilo
