// Drives the real window's run for the measuring scripts:
//   run_harness PID LOG INTERVAL_MS [SAMPLES] [exercise]
// picks PID in the process box, names LOG, sets the interval and clicks
// Start. The run ends after SAMPLES samples (-1: no limit), or when standard
// input has a line or closes. With "exercise", every two seconds it also
// toggles paging, zooms a chart, resets its axes and switches the page, as a
// user might. Then it prints what it saw as key=value lines.
#include "ErrorDisplay.h"
#include "LineSeries.h"
#include "Main.h"
#include "ProcStatus.h"
#include "Skin.h"
#include "TimeChart.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace vexilo::app;
using namespace vexilo::charts;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PID LOG INTERVAL_MS [SAMPLES]\n", argv[0]);
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    VexiloApplication app(argc, argv);
    SetMessageSink([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    TForm1 form;
    ApplySkin(app);
    form.show();
    const int interval = std::atoi(argv[3]);
    const long wanted = argc > 4 ? std::atol(argv[4]) : -1;
    form.Spin1->setMinimum(0); // 0: as fast as the cycle goes, for the memory figure only
    form.Spin1->setValue(interval);
    form.fne->setText(QString::fromLocal8Bit(argv[2]));
    // The caret stays in the file field, as after typing the log's name.
    form.activateWindow();
    form.fne->setFocus();
    const int index = form.ProcessesBox->findText(QString::fromLatin1(argv[1]) + QStringLiteral(" | "),
                                                  Qt::MatchStartsWith);
    if (index < 0) {
        std::fprintf(stderr, "process %s not listed\n", argv[1]);
        return 2;
    }
    form.ProcessesBox->setCurrentIndex(index);

    auto stop = [&] {
        if (form.ActionButton->text() == QStringLiteral("Стоп"))
            form.ActionButton->click();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, stop);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (wanted >= 0 && static_cast<long>(form.Series1->Count()) >= wanted)
            stop();
    });
    if (wanted >= 0)
        poll.start(interval == 0 ? 0 : 5);

    QTimer exercise;
    int step = 0;
    QObject::connect(&exercise, &QTimer::timeout, [&] {
        TimeChart* chart = step % 2 ? form.Chart2 : form.Chart1;
        switch (step++ % 4) {
        case 0:
            form.sCheckBox1->click();
            break;
        case 1:
            chart->xAxis->scaleRange(0.5);
            chart->replot();
            break;
        case 2:
            form.sPageControl1->setCurrentIndex(1 - form.sPageControl1->currentIndex());
            break;
        default:
            chart->AutoAxis();
            break;
        }
    });
    if (argc > 5 && std::string(argv[5]) == "exercise")
        exercise.start(2000);

    // Whole frames drawn, against the samples that only drew their segment.
    long wholeFrames = 0;
    for (TimeChart* chart : {form.Chart1, form.Chart2})
        QObject::connect(chart, &QCustomPlot::afterReplot, [&] { ++wholeFrames; });

    const long idleKiB = StatusKiB("VmRSS:");
    std::printf("started\n");
    std::fflush(stdout);
    QTimer::singleShot(0, &app, [&] {
        form.ActionButton->click(); // returns when the run has ended
        const LineSeries& series = *form.Series1;
        const long samples = static_cast<long>(series.Count());
        const double period = samples > 1 ? (series.At(series.Count() - 1).key - series.At(0).key) * 1000.0 /
                                                static_cast<double>(samples - 1)
                                          : 0;
        std::printf("samples=%ld\nmean_period_ms=%.3f\nrss_idle_kib=%ld\nrss_end_kib=%ld\nwhole_frames=%ld\n",
                    samples, period, idleKiB, StatusKiB("VmRSS:"), wholeFrames);
        std::fflush(stdout);
        QApplication::quit();
    });
    return QApplication::exec();
}
