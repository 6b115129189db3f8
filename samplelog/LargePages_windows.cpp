#include "LargePages.h"

namespace vexilo {

// Large pages on Windows need the "lock pages in memory" right, which users
// do not have: nothing to ask for.
void PreferLargePages(void*, std::size_t) {}

} // namespace vexilo
