#pragma once

#include <string>

namespace vexilo::procfs {

// Reads a whole (small) file into out. Files under /proc report size 0, so
// this reads until end of file instead of trusting stat. False when the file
// cannot be opened or read; a process that vanished is the usual reason.
bool ReadFile(const std::string& path, std::string& out);

} // namespace vexilo::procfs
