/*
 * Reads small files whole, most of them under /proc. ReadAll is the read loop shared by ReadFile,
 * which opens, reads and closes each time, and by ReadFileKeptOpen. ReadFileKeptOpen keeps up to
 * four proc descriptors for each thread in a thread_local KeptFiles and rewinds them before each
 * read. A kept descriptor that fails is closed and its slot freed, and the path is then opened
 * again.
 */
#include "ProcFile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vexilo::procfs {

namespace {

bool ReadAll(int fd, std::string& out) {
    // out is cleared first, so after a failure it holds only what arrived before the error.
    out.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // The loop runs until read returns 0; a short read is not taken as the end.
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0; // ESRCH here: the process exited after the open
    }
}

struct KeptFile {
    std::string path;
    int fd = -1;
};

// The files one thread keeps open, closed when the thread ends.
struct KeptFiles {
    std::array<KeptFile, 4> files; // a run reads two; a few more places cost nothing
    // next only counts up and is used modulo the array's size, so slots are replaced in turn,
    // oldest first.
    std::size_t next = 0;

    KeptFiles() = default;
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;
    ~KeptFiles() {
        for (const KeptFile& file : files)
            if (file.fd >= 0)
                ::close(file.fd);
    }
};

bool ReadKept(KeptFile& kept, std::string& out) {
    // Rewinding must land on 0; a failed seek or read drops the descriptor.
    if (::lseek(kept.fd, 0, SEEK_SET) == 0 && ReadAll(kept.fd, out))
        return true;
    ::close(kept.fd);
    // An empty KeptFile has fd -1, which marks the slot as free for the lookup loop.
    kept = KeptFile();
    return false;
}

} // namespace

bool ReadFile(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ReadAll(fd, out);
    ::close(fd);
    return ok;
}

bool ReadFileKeptOpen(const std::string& path, std::string& out) {
    thread_local KeptFiles kept;
    // A failing ReadKept frees its slot and the loop goes on, so the path falls through to a fresh
    // open below.
    for (KeptFile& file : kept.files)
        if (file.fd >= 0 && file.path == path && ReadKept(file, out))
            return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct statfs where {};
    // Only descriptors on procfs are kept; a file elsewhere, or one fstatfs cannot describe, is
    // read once and closed.
    if (::fstatfs(fd, &where) != 0 || where.f_type != PROC_SUPER_MAGIC) {
        const bool ok = ReadAll(fd, out);
        ::close(fd);
        return ok;
    }
    KeptFile& slot = kept.files[kept.next++ % kept.files.size()];
    // The slot taken may still hold another path's descriptor, which is closed before it is
    // replaced.
    if (slot.fd >= 0)
        ::close(slot.fd);
    slot = KeptFile{path, fd};
    return ReadKept(slot, out);
}

} // namespace vexilo::procfs
