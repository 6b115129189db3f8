// What one growth verdict costs on a full envelope (64 windows): a live
// recording judges again each time a window closes, report once per log.
// Two shapes: a collector's sawtooth over a leak, where every window reaches
// the floor, and batches that outlast the windows, where they are doubled
// until most do.
#include "Envelope.h"
#include "Verdict.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using vexilo::recorder::Envelope;

Envelope Sawtooth() {
    Envelope envelope;
    for (int i = 0; i < 36000; ++i) { // two hours at 200 ms
        const double t = i * 0.2;
        envelope.Add(t, 200 * 1024 + t * 0.1 + std::fmod(t, 7.0) * 8 * 1024);
    }
    return envelope;
}

Envelope Batches() {
    Envelope envelope;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> unit(0, 1);
    double batch = 0, ends = 0;
    for (int i = 0; i < 36000; ++i) {
        const double t = i * 0.2;
        if (t >= ends) {
            batch = unit(random) < 0.5 ? 0 : unit(random) * 100 * 1024;
            ends = t + 60 + 240 * unit(random);
        }
        envelope.Add(t, 200 * 1024 + batch);
    }
    return envelope;
}

void BM_JudgeGrowthSawtooth(benchmark::State& state) {
    const Envelope envelope = Sawtooth();
    for (auto _ : state)
        benchmark::DoNotOptimize(vexilo::recorder::JudgeGrowth(envelope));
}
BENCHMARK(BM_JudgeGrowthSawtooth)->Unit(benchmark::kMicrosecond);

void BM_JudgeGrowthBatches(benchmark::State& state) {
    const Envelope envelope = Batches();
    for (auto _ : state)
        benchmark::DoNotOptimize(vexilo::recorder::JudgeGrowth(envelope));
}
BENCHMARK(BM_JudgeGrowthBatches)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
