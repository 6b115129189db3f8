#include "LogFileReader.h"

#include <algorithm>

namespace vexilo::samplelog {
namespace {
// A step's bytes stay in the cache while they are parsed.
constexpr std::size_t kStepBytes = 256 << 10;
// A data line is some 40 bytes: a little less, so what is reserved is enough.
constexpr std::uint64_t kLineBytes = 36;
} // namespace

LogFileReader::LogFileReader(const std::string& path, SampleSink& sink)
    : file_(path), parser_(sink), buffer_(new char[kStepBytes]) {
    // Reserving for the samples up front saves copying them over and over as
    // they grow.
    sink.Reserve(static_cast<std::size_t>(file_.Size() / kLineBytes));
}

bool LogFileReader::Step() {
    if (finished_)
        return false;
    const std::size_t read = file_.ReadAt(done_, buffer_.get(), kStepBytes);
    if (read == 0) {
        parser_.Finish();
        finished_ = true;
        return false;
    }
    done_ += read;
    parser_.Feed(std::string_view(buffer_.get(), read));
    return true;
}

double LogFileReader::Progress() const {
    if (finished_)
        return 1.0;
    // Whole only once the last line is in, which may have no line end.
    constexpr double kAlmost = 0.999;
    const double total = static_cast<double>(file_.Size());
    return total == 0 ? 0.0 : std::min(kAlmost, static_cast<double>(done_) / total);
}

LogColumns ReadLogFile(const std::string& path) {
    LogColumns columns;
    LogFileReader reader(path, columns);
    while (reader.Step()) {
    }
    return columns;
}

} // namespace vexilo::samplelog
