#include "LargePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vexilo {

void PreferLargePages(void* begin, std::size_t bytes) {
    // Transparent huge pages: with the common "madvise" setting the kernel
    // uses them only where asked. The range must start on a page.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t last = (start + bytes) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace vexilo
