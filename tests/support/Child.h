#pragma once

#include <sys/types.h>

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

    pid_t pid() const { return pid_; }
    // Kills and reaps the child; afterwards its pid names no process.
    void Kill();

    static constexpr const char* kName = "vexilo-memhog";

private:
    pid_t pid_ = -1;
};

} // namespace testing_support
