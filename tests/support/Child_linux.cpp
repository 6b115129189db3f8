/*
 * Starts the memory helper with posix_spawn and sends its standard output into a pipe. The
 * constructor blocks until the helper writes its ready line, and throws if spawning fails or the
 * pipe closes with nothing read. Kill sends SIGKILL and reaps the child; the destructor calls it,
 * and pid_ at -1 makes later calls do nothing.
 */
#include "Child.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

const char* const Child::kName = "vexilo-memhog";

Child::Child(std::size_t touchMiB) {
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    std::string program = VEXILO_MEMHOG_PATH;
    std::string size = std::to_string(touchMiB);
    char* argv[] = {program.data(), size.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char line[8] = {};
    const bool started = error == 0 && ::read(ready[0], line, sizeof line) > 0;
    ::close(ready[0]);
    if (!started)
        throw std::runtime_error("could not start the helper " + program);
}

Child::~Child() {
    Kill();
}

void Child::Kill() {
    if (pid_ <= 0)
        return;
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    pid_ = -1;
}

} // namespace testing_support
