/*
 * Builds the program's AppError messages from a path or from text. For example,
 * NotAnInteger("12a") gives "'12a' is not a valid integer value".
 */
#include "AppError.h"

namespace vexilo::basics {

AppError CannotOpenFile(std::string_view path) {
    return AppError("Cannot open file " + std::string(path));
}

AppError CannotCreateFile(std::string_view path) {
    return AppError("Cannot create file " + std::string(path));
}

AppError NotAnInteger(std::string_view text) {
    return AppError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace vexilo::basics
