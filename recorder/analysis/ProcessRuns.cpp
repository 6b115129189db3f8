/*
 * Builds one run per followed process from samples and "#" lines in log order: a follows line
 * opens a run, samples fill the last one, and ended or oom-kill lines mark it.
 */
#include "ProcessRuns.h"

#include <algorithm>

namespace vexilo::recorder {

void ProcessRunSplitter::Append(std::span<const samplelog::Sample> samples) {
    for (const samplelog::Sample& sample : samples) {
        // Samples before any follows line go into a run whose pid stays 0.
        if (runs_.empty())
            runs_.emplace_back();
        ProcessRun& run = runs_.back();
        if (run.samples++ == 0) {
            run.start = sample.time;
            run.firstKib = sample.curr;
        }
        run.end = sample.time;
        run.lastKib = sample.curr;
        run.peakKib = std::max(run.peakKib, sample.curr);
        run.envelope.Add(sample.time * basics::kSecondsPerDay, static_cast<double>(sample.curr));
    }
}

void ProcessRunSplitter::Note(std::string_view line) {
    // A kill of any pid other than the current run's is dropped.
    if (const std::optional<OomKill> kill = ParseOomKillLine(line)) {
        if (!runs_.empty() && runs_.back().pid == kill->pid)
            runs_.back().oomKilled = true;
        return;
    }
    const std::optional<RestartLine> restart = ParseRestartLine(line);
    if (!restart)
        return;
    // Waits lines only set this; they open no run.
    followed_ = true;
    if (const Follows* follows = std::get_if<Follows>(&*restart)) {
        // The first process's line comes before its samples: it names them.
        if (runs_.empty() || runs_.back().samples > 0 || runs_.back().ended)
            runs_.emplace_back();
        // A fresh run is opened unless the last one has no samples and has not ended, so a follows
        // line before the first sample names that run, and a second follows with no samples
        // between overwrites the first's pid and name.
        runs_.back().pid = follows->pid;
        runs_.back().name = follows->name;
    } else if (const Ended* ended = std::get_if<Ended>(&*restart)) {
        if (runs_.empty())
            runs_.emplace_back();
        runs_.back().ended = *ended;
        // A run made by samples before any follows line takes its pid and name from its ended
        // line.
        if (runs_.back().pid == 0) {
            runs_.back().pid = ended->pid;
            runs_.back().name = ended->name;
        }
    }
}

} // namespace vexilo::recorder
