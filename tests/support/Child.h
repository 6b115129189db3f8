#pragma once

#include <cstddef>

namespace testing_support {

// The test helper program, started as a child: it touches `touchMiB` of fresh
// memory, reports back that it is ready, then sleeps until it is killed.
class Child {
public:
    explicit Child(std::size_t touchMiB = 0);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    long pid() const { return pid_; }
    // Kills and reaps the child; afterwards its pid names no process.
    void Kill();

    static const char* const kName; // the helper's name in the process list

private:
    long pid_ = -1;
    void* handle_ = nullptr; // the platform's handle of the child, where it has one
};

} // namespace testing_support
