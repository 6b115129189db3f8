#pragma once

#include "ExitStatus.h"
#include "LogFormat.h"
#include "Measure.h"
#include "Summary.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexilo::recorder {

struct RecordOptions {
    std::optional<std::uint32_t> pid;
    std::optional<std::string> name;
    std::vector<std::string> command;
    int intervalMs = 1000;
    std::string output;         // empty: vexilo-PID-YYYYmmdd-HHMMSS.log here
    double durationSeconds = 0; // 0: no limit
    bool quiet = false;
    LogMeasure measure;        // --memory and --children
    double lingerSeconds = 10; // with children: how long a started command's tree may outlive it
    // --kill-after: how long a started command may take to end once the
    // recorder asked it to stop before it is killed. Not given: the default
    // after -d or a failed log, and no bound after a stop request passed on.
    std::optional<double> killAfterSeconds;
    // --marks: where the channel for marks is made; a started command gets
    // one of its own without it.
    std::optional<std::string> marks;
    // With a name: when the process ends, wait for the next of that name and
    // go on in the same log.
    bool follow = false;
};

constexpr double kDefaultKillAfterSeconds = 10;

// What follows a recording besides its log (--metrics' endpoint): told of
// the process once it is known, and of each sample once it is in the log.
class RecordFollower {
public:
    virtual ~RecordFollower() = default;
    // name: short, never the command line, which can hold secrets.
    virtual void Watch(std::uint32_t pid, const std::string& name) = 0;
    virtual void Sampled(const samplelog::Sample& sample, std::size_t processes, const Summary& summary) = 0;
    // Once marks came: how many are in the log and how many were dropped so far.
    virtual void Marked(std::uint64_t logged, std::uint64_t dropped) = 0;
    // A watched process was killed by the out-of-memory killer: how many so far.
    virtual void OomKilled(std::size_t kills) = 0;
};
// Makes the follower once the log is open and before a command starts, so a
// follower that cannot start stops the recorder first; fails with
// basics::AppError, one line.
using MakeFollower = std::function<std::unique_ptr<RecordFollower>()>;

// Records until the process or the command ends, the duration is over or a
// stop is requested; the exit status (ExitStatus.h), or the command's.
int Record(const RecordOptions& options, const MakeFollower& makeFollower = {});

} // namespace vexilo::recorder
