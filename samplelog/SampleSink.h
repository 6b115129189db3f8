#pragma once

#include "LogFormat.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace vexilo::samplelog {

// Where the samples of a log go as it is read, a batch at a time, in file
// order.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    // A hint: about this many samples are coming in all.
    virtual void Reserve(std::size_t samples) = 0;
    virtual void Append(std::span<const Sample> samples) = 0;
    // A line that begins with "#", between the samples it stands between:
    // what a recorder noted about the samples after it. Most readers skip it.
    virtual void Note(std::string_view line) { static_cast<void>(line); }
};

// The samples of a log, a column per value, in file order.
struct LogColumns final : SampleSink {
    std::vector<double> time; // date-time numbers
    std::vector<double> curr, peak, load;
    std::size_t size() const { return time.size(); }

    void Reserve(std::size_t samples) override;
    void Append(std::span<const Sample> samples) override;
};

} // namespace vexilo::samplelog
