// Loading a day-long log into the charts, as naming it in the file field
// does: read and parse the file, then hand each series its points.
//   load_bench generate PATH LINES   writes a log of LINES samples
//   load_bench load PATH             loads it; prints seconds and memory
//   load_bench parse PATH            reads and parses it, keeping no points
// The log's times follow LC_TIME; run both under the same locale.
#include "ChartTime.h"
#include "LineSeries.h"
#include "LogFileReader.h"
#include "LogPoints.h"
#include "LogWriter.h"
#include "ProcStatus.h"
#include "TimeChart.h"

#include <QApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

using namespace vexilo::charts;

namespace {

int Generate(const char* path, long lines) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return 1;
    const std::string header = vexilo::samplelog::LogHeader();
    std::fwrite(header.data(), 1, header.size(), out);
    double peak = 0;
    for (long i = 0; i < lines; ++i) {
        // 40 ms apart, from a morning onwards, memory that creeps up.
        const double t = static_cast<double>(i);
        const double curr = 50000 + t / 20 + static_cast<double>(i % 997);
        peak = std::max(peak, curr);
        const vexilo::samplelog::Sample sample{46000.25 + t * 0.04 / 86400, static_cast<std::int64_t>(curr),
                                               static_cast<std::int64_t>(peak), i % 101};
        const std::string line = vexilo::samplelog::FormatDataLine(sample);
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

// Counts the samples and keeps nothing: what the read and the parse cost
// without the chart's points.
struct Counter final : vexilo::samplelog::SampleSink {
    std::size_t samples = 0;
    void Reserve(std::size_t) override {}
    void Append(std::span<const vexilo::samplelog::Sample> taken) override { samples += taken.size(); }
};

int Parse(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    Counter counter;
    vexilo::samplelog::LogFileReader reader(path, counter);
    while (reader.Step()) {
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("lines=%zu\nseconds=%.4f\n", counter.samples, seconds.count());
    return 0;
}

int Load(const char* path, int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    TimeChart memory, cpu;
    LineSeries* curr = memory.AddLineSeries(QStringLiteral("Текущая"), QPen(Qt::blue), true);
    LineSeries* peak = memory.AddLineSeries(QStringLiteral("Пиковая"), QPen(Qt::red), false);
    LineSeries* load = cpu.AddLineSeries(QStringLiteral("Система"), QPen(Qt::green), true);
    // Peak resident memory from here on: writing 5 to clear_refs resets VmHWM.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    const auto start = std::chrono::steady_clock::now();

    LogPoints log;
    vexilo::samplelog::LogFileReader reader(path, log);
    while (reader.Step()) {
    }
    const std::chrono::duration<double> parsing = std::chrono::steady_clock::now() - start;
    SetSeriesFromLog(std::move(log), curr, peak, load);

    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    const long peakKiB = StatusKiB("VmHWM:");
    const std::size_t lines = curr->Count();
    std::printf("parse_seconds=%.4f\n", parsing.count());
    std::printf("lines=%zu\nseconds=%.4f\npeak_added_bytes_per_line=%.1f\nheld_bytes_per_line=%.1f\n", lines,
                seconds.count(), static_cast<double>(peakKiB - before) * 1024 / static_cast<double>(lines),
                static_cast<double>(StatusKiB("VmRSS:") - before) * 1024 / static_cast<double>(lines));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "generate" && argc > 3)
        return Generate(argv[2], std::atol(argv[3]));
    if (mode == "load")
        return Load(argv[2], argc, argv);
    if (mode == "parse")
        return Parse(argv[2]);
    std::fprintf(stderr, "usage: %s generate PATH LINES | load PATH | parse PATH\n", argv[0]);
    return 2;
}
