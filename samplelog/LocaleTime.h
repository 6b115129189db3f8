#pragma once

#include "DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace vexilo::samplelog {

// Now, in the program's time type.
basics::DateTime NowDateTime();

// The log's time text: the user's short date format, one space, the long
// time format, rendered and read back by one matching pair of conversions of
// the platform, under the locale the program runs in. Whole seconds.
std::string FormatLocaleDateTime(basics::DateTime value);

// The inverse of FormatLocaleDateTime. False unless the whole text is a valid
// date and time of that form.
bool ParseLocaleDateTime(std::string_view text, basics::DateTime& value);

// The locale a time text that does not read in the program's own was most
// likely written in: the first of a few common ones this system has that
// reads it ("ru_RU.UTF-8" for "14.12.2026 09:30:01"). None where none does,
// or where the platform names its locales otherwise.
std::optional<std::string> LocaleThatReads(std::string_view text);
// The name of the locale times are read in now ("C", "en_US.UTF-8").
std::string TimeLocaleName();

} // namespace vexilo::samplelog
