/*
 * Reads a /proc file by calling read() until it returns zero, because such files report no size;
 * an interrupted read retries, and any other error fails.
 */
#include "ProcFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vexilo::procfs {

bool ReadFile(const std::string& path, std::string& out) {
    // Cleared first, so after a failure out holds at most part of this file.
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ok = n == 0; // ESRCH here: the process exited after the open
        break;
    }
    ::close(fd);
    return ok;
}

} // namespace vexilo::procfs
