#pragma once

#include <cstddef>

namespace vexilo {

// Asks the system to back [begin, begin + bytes) with large pages where it
// offers them. A day-long log's points fill tens of megabytes; taking them a
// small page at a time costs a fifth of the load. A hint: memory stays usable
// whatever the answer.
void PreferLargePages(void* begin, std::size_t bytes);

} // namespace vexilo
