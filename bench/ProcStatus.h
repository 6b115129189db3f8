#pragma once

#include <fstream>
#include <string>

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), 0 when absent.
inline long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    long value = 0;
    while (status >> word)
        if (word == key && status >> value)
            return value;
    return 0;
}
