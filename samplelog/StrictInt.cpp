/*
 * Throws NotAnInteger for every text that ParseStrictInt rejects, and otherwise returns its value.
 */
#include "StrictInt.h"

#include "AppError.h"

namespace vexilo {

std::int64_t StrToInt(std::string_view text) {
    if (const auto value = ParseStrictInt(text))
        return *value;
    throw NotAnInteger(text);
}

} // namespace vexilo
