// Chart speed and weight at day-long sizes: full renders, one live tick,
// paging, zoom and axis reset with a million points per series, and the
// memory the series hold per sample.
#include "ChartTime.h"
#include "LineSeries.h"
#include "TimeChart.h"

#include <QApplication>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

using namespace vexilo::charts;

namespace {

// Starting X value as a DateTime in days. Each series is built from here onwards.
constexpr double kStart = 46000.0;
// 0.04 s written as a fraction of a day, so a million points span about 11 hours.
constexpr double kStep = 0.04 / 86400; // 40 ms apart

// Two charts hold three series between them: two on memory and one on cpu. Each benchmark builds
// its own instance, so no state carries over.
struct Charts {
    TimeChart memory;
    TimeChart cpu;
    LineSeries* curr;
    LineSeries* peak;
    LineSeries* load;

    explicit Charts(long points) {
        curr = memory.AddLineSeries(QStringLiteral("Текущая"), QPen(QColor(68, 102, 163)), true);
        peak = memory.AddLineSeries(QStringLiteral("Пиковая"), QPen(Qt::red), true);
        load = cpu.AddLineSeries(QStringLiteral("Система"), QPen(QColor(0, 128, 64)), true);
        Fill(points);
        for (TimeChart* chart : {&memory, &cpu}) {
            // Showing both charts at the designed size lays them out before anything is drawn.
            chart->resize(774, 373); // the designed size
            chart->show();
        }
        // Leaves only the memory chart visible, so only one page is shown at a time.
        cpu.hide();
    }

    void Fill(long points) {
        // Columns are built whole and handed over in one SetPoints call per series, rather than
        // point by point.
        std::vector<double> keys(points), currValues(points), peakValues(points), loadValues(points);
        double peakSoFar = 0;
        for (long i = 0; i < points; ++i) {
            const double t = static_cast<double>(i);
            keys[i] = ChartKey(kStart + t * kStep);
            // A slow sine gives the broad shape. The fmod(t, 97) sawtooth adds up to 960 of fine
            // detail, so neighbouring points differ.
            currValues[i] = 50000 + 20000 * std::sin(t / 5000.0) + std::fmod(t, 97) * 10;
            // A running maximum, so the peak series never falls.
            peakSoFar = std::max(peakSoFar, currValues[i]);
            peakValues[i] = peakSoFar;
            // Multiplying by 7919 and taking the remainder modulo 101 scatters the load over
            // 0..100 with no smooth trend.
            loadValues[i] = std::fmod(t * 7919, 101);
        }
        curr->SetPoints(keys, currValues, true);
        peak->SetPoints(keys, peakValues, true);
        load->SetPoints(keys, loadValues, true);
    }
};

void BM_RenderMemoryChart(benchmark::State& state) {
    Charts charts(state.range(0));
    for (auto _ : state)
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
    state.SetLabel("2 series x " + std::to_string(state.range(0)));
}
BENCHMARK(BM_RenderMemoryChart)
    ->Arg(100)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_RenderMemoryChart3D(benchmark::State& state) {
    Charts charts(state.range(0));
    charts.memory.SetView3D(true);
    for (auto _ : state)
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
    state.SetLabel("2 series x " + std::to_string(state.range(0)) + ", 3D");
}
BENCHMARK(BM_RenderMemoryChart3D)->Arg(1000000)->Arg(3000000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RenderCpuChart(benchmark::State& state) {
    Charts charts(state.range(0));
    // The constructor hid the cpu chart, so it has to be shown before it can draw.
    charts.cpu.show();
    for (auto _ : state)
        charts.cpu.replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_RenderCpuChart)
    ->Arg(100)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_LiveTick(benchmark::State& state) {
    Charts charts(1000000);
    // Numbering continues after the million points already filled, so each new X lies after all
    // existing ones.
    long i = 1000000;
    for (auto _ : state) {
        const double x = kStart + static_cast<double>(i++) * kStep;
        charts.curr->AddXY(x, 60000);
        charts.peak->AddXY(x, 70000);
        charts.load->AddXY(x, 50);
        // One page is shown at a time; the other chart is drawn when its
        // page comes up.
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_LiveTick)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SwitchPage(benchmark::State& state) {
    Charts charts(1000000);
    // A 50-point page limit splits the million points into many pages.
    charts.memory.SetMaxPointsPerPage(50);
    std::size_t page = 1;
    for (auto _ : state) {
        charts.memory.SetPage(page);
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
        // Alternates between the first page and the last, so each switch moves across the whole
        // range.
        page = page == 1 ? charts.memory.paging().PageCount() : 1;
    }
}
BENCHMARK(BM_SwitchPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WheelZoom(benchmark::State& state) {
    Charts charts(1000000);
    // Wheel events are placed at the centre of the axis rectangle, so the zoom is centred there.
    const QPointF centre = charts.memory.axisRect()->rect().center();
    int direction = 1;
    for (auto _ : state) {
        // An angle delta of 120 is one wheel notch. The sign flips each iteration, so zooming in
        // and out alternate and the range does not shrink without limit.
        QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&charts.memory, &wheel);
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
        direction = -direction;
    }
}
BENCHMARK(BM_WheelZoom)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AxisReset(benchmark::State& state) {
    Charts charts(1000000);
    for (auto _ : state) {
        // Narrows the X axis to a tenth around its centre, so that AutoAxis has a real range to
        // restore.
        charts.memory.xAxis->scaleRange(0.1);
        charts.memory.AutoAxis();
        charts.memory.replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_AxisReset)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MemoryPerSample(benchmark::State& state) {
    constexpr long kSamples = 1000000;
    for (auto _ : state) {
        // Bytes allocated (heap and mapped blocks): resident size would miss
        // memory that earlier benchmarks freed and this one reuses.
        const auto allocated = [] {
            // glibc's mallinfo2: uordblks is the heap bytes in use and hblkhd is the bytes in
            // separately mapped blocks.
            const struct mallinfo2 info = mallinfo2();
            return static_cast<double>(info.uordblks + info.hblkhd);
        };
        const double before = allocated();
        // Starts with empty series, so the figure counts only what the loop below adds.
        auto charts = std::make_unique<Charts>(0);
        // Point by point, as a run adds them.
        for (long i = 0; i < kSamples; ++i) {
            const double x = kStart + static_cast<double>(i) * kStep;
            // Calls addData on the QCustomPlot graphs directly, one point at a time, instead of
            // handing over whole columns.
            charts->memory.graph(0)->addData(ChartKey(x), 1);
            charts->memory.graph(1)->addData(ChartKey(x), 2);
            charts->cpu.graph(0)->addData(ChartKey(x), 3);
        }
        const double after = allocated();
        // Each sample adds three points in total, one per series, so this is the total cost per
        // sample across all three series.
        state.counters["bytes_per_sample"] = (after - before) / kSamples;
    }
}
BENCHMARK(BM_MemoryPerSample)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
