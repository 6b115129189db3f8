#pragma once

#include "ExitStatus.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace vexilo::recorder {

// Something the recorder could not do, as it travels back to be said: what
// to tell and the status the recorder then ends with.
struct Failure {
    std::string message; // without the program's name; its further lines list details
    ExitStatus status = kFailed;
    std::vector<std::string> hints = {}; // what to do about it, a line each
};

// A value, or why there is none.
template <class T> using OrFailure = std::variant<T, Failure>;

// The one place failures are said: the message after the program's name,
// then each hint after it too. Gives the failure's status.
int Say(const Failure& failure, std::ostream& out);
// On stderr.
int Say(const Failure& failure);

} // namespace vexilo::recorder
