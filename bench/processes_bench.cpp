// Listing the processes: the real /proc, and a recorded tree of 1000
// processes so the figure does not depend on what this machine runs.
#include "ProcessList.h"
#include "ProcfsProcessList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string MakeTree(int count) {
    std::string root = (std::filesystem::temp_directory_path() / "vexilo-bench-procXXXXXX").string();
    if (!::mkdtemp(root.data()))
        std::abort();
    for (int pid = 1; pid <= count; ++pid) {
        const auto dir = std::filesystem::path(root) / std::to_string(pid);
        std::filesystem::create_directory(dir);
        // One in ten has a 15-character comm, so its cmdline is read too.
        const bool cut = pid % 10 == 0;
        std::ofstream(dir / "comm") << (cut ? "long-daemon-nam\n" : "worker\n");
        if (cut)
            std::ofstream(dir / "cmdline") << "/usr/sbin/long-daemon-name" << '\0' << "--flag" << '\0';
    }
    return root;
}

void BM_ListLiveProc(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state)
        count = vexilo::processes::ListProcesses().size();
    state.counters["processes"] = static_cast<double>(count);
    state.counters["per_process"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListLiveProc)->Unit(benchmark::kMicrosecond);

void BM_ListRecordedTree1000(benchmark::State& state) {
    static const std::string root = MakeTree(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(vexilo::processes::ListProcessesIn(root));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListRecordedTree1000)->Unit(benchmark::kMillisecond);

} // namespace
