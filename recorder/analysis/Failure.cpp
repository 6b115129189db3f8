/*
 * Writes a failure, its message and then each hint after the program's name, flushed, and returns
 * its status for the caller to exit with.
 */
#include "Failure.h"

#include <iostream>

namespace vexilo::recorder {

int Say(const Failure& failure, std::ostream& out) {
    out << "vexilo-record: " << failure.message << "\n";
    for (const std::string& hint : failure.hints)
        out << "vexilo-record: " << hint << "\n";
    out << std::flush;
    return failure.status;
}

int Say(const Failure& failure) {
    return Say(failure, std::cerr);
}

} // namespace vexilo::recorder
