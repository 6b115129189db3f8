// Test helper: builds a process tree of known memory, for tests that count a
// tree. Arguments: A B K READY [stay].
//
// The parent touches A MiB, then forks K children that each touch B MiB of
// their own and leave the parent's pages as they are (shared with it). One
// more child touches B MiB and ends at once: it comes and goes before the
// tree is ready. One grandchild forks into the background as a daemon does
// (its parent ends, and it leaves the process group) and touches B MiB.
//
// Once all that is resident, READY holds "PARENT GRANDCHILD\n". The parent
// then sleeps until it is killed; its children end with it. The grandchild
// outlives it by a moment and then writes READY.done, or with "stay" sleeps
// until it is killed itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Touch(std::size_t mib) {
    if (mib == 0)
        return;
    auto* block = static_cast<char*>(std::malloc(mib << 20));
    std::memset(block, 1, mib << 20); // resident only once touched
    asm volatile("" : : "r"(block) : "memory");
}

// Blocks until the parent has ended: the write end of life is the parent's
// alone, so then a read sees its end.
void AwaitParentsEnd(int life) {
    char byte = 0;
    while (read(life, &byte, 1) != 0) {
    }
}

// The child's work, in a fresh fork that must not return.
[[noreturn]] void Child(std::size_t mib, const int life[2], int ready) {
    close(life[1]);
    Touch(mib);
    const char byte = 1;
    static_cast<void>(write(ready, &byte, 1));
    AwaitParentsEnd(life[0]);
    _exit(0);
}

[[noreturn]] void Grandchild(std::size_t mib, const int life[2], int ready, const std::string& readyFile,
                             bool stay) {
    close(life[1]);
    setsid(); // out of the parent's process group, as a daemon goes
    Touch(mib);
    const char byte = 1;
    static_cast<void>(write(ready, &byte, 1));
    AwaitParentsEnd(life[0]);
    if (stay)
        for (;;)
            pause();
    // Its own work after the parent is gone. How long it takes decides no
    // test: a recorder must wait for it however long, so nothing races it.
    usleep(300'000);
    if (FILE* done = std::fopen((readyFile + ".done").c_str(), "w"))
        std::fclose(done);
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::size_t a = std::strtoul(argv[1], nullptr, 10), b = std::strtoul(argv[2], nullptr, 10);
    const int k = std::atoi(argv[3]);
    const std::string readyFile = argv[4];
    const bool stay = argc > 5 && std::string(argv[5]) == "stay";
    Touch(a);
    int life[2], ready[2];
    if (pipe(life) != 0 || pipe(ready) != 0)
        return 1;
    for (int i = 0; i < k; ++i)
        if (fork() == 0)
            Child(b, life, ready[1]);
    if (const pid_t passing = fork(); passing == 0) {
        Touch(b);
        _exit(0);
    } else {
        waitpid(passing, nullptr, 0);
    }
    int toGrandchild[2];
    if (pipe(toGrandchild) != 0)
        return 1;
    if (const pid_t middle = fork(); middle == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0)
            Grandchild(b, life, ready[1], readyFile, stay);
        static_cast<void>(write(toGrandchild[1], &grandchild, sizeof grandchild));
        _exit(0);
    } else {
        waitpid(middle, nullptr, 0);
    }
    pid_t grandchild = 0;
    static_cast<void>(read(toGrandchild[0], &grandchild, sizeof grandchild));
    for (int i = 0; i < k + 1; ++i) {
        char byte = 0;
        static_cast<void>(read(ready[0], &byte, 1));
    }
    const std::string written = readyFile + ".part";
    FILE* file = std::fopen(written.c_str(), "w");
    if (!file)
        return 1;
    std::fprintf(file, "%d %d\n", static_cast<int>(getpid()), static_cast<int>(grandchild));
    std::fclose(file);
    std::rename(written.c_str(), readyFile.c_str());
    for (;;)
        pause();
}
