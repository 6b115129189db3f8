#pragma once

#include <optional>
#include <string_view>

namespace vexilo {

// "90s", "10m", "2h", "1d", or plain seconds ("45", "2.5"); none for
// anything else, a negative time included.
std::optional<double> ParseDuration(std::string_view text);
// A memory growth rate in KiB an hour: "5MiB/h", "512 KiB/h", "1GiB/h"; the
// "/h" may be left out. None for anything else.
std::optional<double> ParseRate(std::string_view text);

} // namespace vexilo
