#pragma once

#include <string>

namespace vexilo::procfs {

// Reads a whole (small) file into out. Files under /proc report size 0, so
// this reads until end of file instead of trusting stat. False when the file
// cannot be opened or read; a process that vanished is the usual reason.
bool ReadFile(const std::string& path, std::string& out);

// The same for a file read again and again, such as a run's two files on
// every sample. A file of the proc file system stays open: reading it from
// the start makes the kernel write it afresh, and the path lookup of an open
// is saved each time. When such a read fails (its process has ended), the
// file is closed and opened anew by name once. Other files are read as
// ReadFile reads them.
bool ReadFileKeptOpen(const std::string& path, std::string& out);

} // namespace vexilo::procfs
