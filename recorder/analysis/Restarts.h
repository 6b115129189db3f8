#pragma once

#include "DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The lines a recording that follows a process by name (--follow) writes
// into its log when the process ends and another of its name takes its
// place. Like every "#" line, the window and the log reader read past them.
namespace vexilo::recorder {

// "# vexilo-record ended<TAB>2026-12-15 10:00:01.250<TAB>1234<TAB>0<TAB>myserver":
// the process ended; its exit status where the system tells it ("-" where
// not: on Linux for a process the recorder did not start).
struct Ended {
    basics::DateTime time = 0;
    std::uint32_t pid = 0;
    std::optional<int> status;
    std::string name;
};

// "# vexilo-record follows<TAB>2026-12-15 10:00:03.500<TAB>5678<TAB>myserver":
// the samples from here on are this process's.
struct Follows {
    basics::DateTime time = 0;
    std::uint32_t pid = 0;
    std::string name;
};

// "# vexilo-record waits<TAB>2026-12-15 10:00:03.500<TAB>3<TAB>myserver": so
// many processes have the name; recording waits until one of them is left.
struct Waits {
    basics::DateTime time = 0;
    std::uint32_t count = 0;
    std::string name;
};

using RestartLine = std::variant<Ended, Follows, Waits>;

std::string LineOf(const RestartLine& line);
// The restart line a "#" line holds, its name made safe; none for any other.
std::optional<RestartLine> ParseRestartLine(std::string_view line);

} // namespace vexilo::recorder
