#pragma once

#include "DateTime.h"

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

} // namespace vexilo::samplelog
