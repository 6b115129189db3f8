// The cost of one sample, beside the floor of just reading the same two
// /proc files; appending to a short and a long log; one data line formatted
// and parsed.
#include "CpuLoad.h"
#include "LogLine.h"
#include "LogParser.h"
#include "LogWriter.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void BM_SampleFloorRawRead(benchmark::State& state) {
    const std::string status = "/proc/" + std::to_string(::getpid()) + "/status";
    char buffer[8192];
    for (auto _ : state) {
        for (const char* path : {status.c_str(), "/proc/stat"}) {
            const int fd = ::open(path, O_RDONLY);
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SampleFloorRawRead)->Unit(benchmark::kMicrosecond);

void BM_SampleQueryAndLoad(benchmark::State& state) {
    const auto pid = static_cast<std::uint32_t>(::getpid());
    vexilo::monitor::ProcessMemoryCounters counters;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vexilo::monitor::QueryProcessMemory(pid, counters));
        benchmark::DoNotOptimize(vexilo::monitor::SystemCpuLoad());
    }
}
BENCHMARK(BM_SampleQueryAndLoad)->Unit(benchmark::kMicrosecond);

std::string MakeLog(long lines) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("vexilo-bench-" + std::to_string(lines) + ".log"))
            .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << vexilo::samplelog::LogHeader();
    for (long i = 0; i < lines; ++i)
        out << "13.12.2026 09:30:01\t\t5216\t\t5480\t\t" << i % 101 << "\r\n";
    return path;
}

void BM_AppendToLog(benchmark::State& state) {
    const std::string path = MakeLog(state.range(0));
    vexilo::samplelog::LogWriter writer(path);
    const vexilo::samplelog::Sample sample{46000.5, 5216, 5480, 12};
    for (auto _ : state)
        writer.Append(sample);
    std::filesystem::remove(path);
}
BENCHMARK(BM_AppendToLog)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(200000);

void BM_FormatDataLine(benchmark::State& state) {
    const vexilo::samplelog::Sample sample{46000.5, 5216, 5480, 12};
    for (auto _ : state)
        benchmark::DoNotOptimize(vexilo::samplelog::FormatDataLine(sample));
}
BENCHMARK(BM_FormatDataLine);

void BM_ParseDataLine(benchmark::State& state) {
    const std::string line = "13.12.2026 09:30:01\t\t5216\t\t5480\t\t12";
    for (auto _ : state)
        benchmark::DoNotOptimize(vexilo::samplelog::ParseDataLine(line));
}
BENCHMARK(BM_ParseDataLine);

// A log's text parsed in memory on one thread, per line: samples 40 ms apart
// (25 lines share each time text) and 1 s apart (every time text differs).
void BM_ParseLogText(benchmark::State& state) {
    const double step = static_cast<double>(state.range(0)) / 1000 / 86400;
    std::string text = vexilo::samplelog::LogHeader();
    constexpr int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        text += vexilo::samplelog::FormatDataLine({46000.25 + i * step, 50000 + i % 997, 51000, i % 101});
    for (auto _ : state) {
        vexilo::samplelog::LogColumns columns;
        vexilo::samplelog::LogParser parser(columns);
        parser.Feed(text);
        parser.Finish();
        if (columns.size() != kLines)
            state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ParseLogText)->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The log's time text follows LC_TIME; measure under a locale with a
    // four-digit year, as most users run.
    if (!std::setlocale(LC_TIME, "ru_RU.UTF-8"))
        std::setlocale(LC_TIME, "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
