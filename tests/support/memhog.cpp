// Test helper: touches the number of MiB given as its argument, says "ready"
// and its pid on standard output (the Windows pid under Wine, which a test
// picks in the window's process box), then sleeps until it is killed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h> // mingw-w64 has it too, with getpid

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
    if (mib > 0) {
        auto* block = static_cast<char*>(std::malloc(mib << 20));
        std::memset(block, 1, mib << 20); // resident only once touched
        asm volatile("" : : "r"(block) : "memory");
    }
    std::printf("ready %ld\n", static_cast<long>(getpid()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
