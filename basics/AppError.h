#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vexilo::basics {

// The one exception type of the program. Its message is what the user sees in
// the error box, so it carries the system's own texts.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

AppError CannotOpenFile(std::string_view path);
AppError CannotCreateFile(std::string_view path);
AppError NotAnInteger(std::string_view text);

} // namespace vexilo::basics
