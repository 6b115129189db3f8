#include "MarkChannel.h"

namespace vexilo::recorder {

// Not yet: a named pipe in message mode is to take marks here.
bool MarksAvailable() {
    return false;
}

OrFailure<std::unique_ptr<MarkChannel>> MarkChannel::Open(const std::string&) {
    return Failure{"--marks: marks are not taken on Windows yet", kUsage};
}

bool SendMark(const std::string&, std::string_view) {
    return false;
}

} // namespace vexilo::recorder
