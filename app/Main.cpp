#include "Main.h"

#include "ChartToolbar.h"
#include "ErrorDisplay.h"
#include "Icons.h"
#include "LineSeries.h"
#include "LocaleTime.h"
#include "LogLoading.h"
#include "LogWriter.h"
#include "ProcessList.h"
#include "QtColours.h"
#include "Sampling.h"
#include "StrictInt.h"
#include "TimeChart.h"
#include "WaitInterval.h"
#include "ui_Main.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <limits>
#include <optional>
#include <utility>

namespace vexilo::app {

namespace {
// The window as designed: outer position in pixels at 96 dpi.
constexpr QPoint kDesignedPosition(449, 206);
constexpr std::size_t kPointsPerPage = 50;

const QString kStartCaption = QStringLiteral("Старт");
const QString kStopCaption = QStringLiteral("Стоп");

// The process id is the text before the first space of the chosen entry.
std::int64_t ProcessIdOf(const QString& entry) {
    const qsizetype space = entry.indexOf(QLatin1Char(' '));
    return basics::StrictIntOrThrow(entry.left(space < 0 ? entry.size() : space).toStdString());
}

void SetToolbarHints(ChartToolbar* toolbar) {
    const std::pair<ChartToolbar::Button, const char16_t*> hints[] = {
        {ChartToolbar::AxisReset, u"Исходное положение"},
        {ChartToolbar::Copy, u"Копировать"},
        {ChartToolbar::Move, u"Движение"},
        {ChartToolbar::Depth, u"Глубина"},
        {ChartToolbar::Print, u"Печатать"},
        {ChartToolbar::Rotate, u"Вращение"},
        {ChartToolbar::Save, u"Сохранить"},
    };
    for (const auto& [button, hint] : hints)
        toolbar->button(button)->setToolTip(QString::fromUtf16(hint));
}
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
    ui_->setupUi(this);
    sPanel1 = ui_->sPanel1;
    sLabel1 = ui_->sLabel1;
    sLabel2 = ui_->sLabel2;
    sLabel3 = ui_->sLabel3;
    ProcessesBox = ui_->ProcessesBox;
    UpdatePListButton = ui_->UpdatePListButton;
    fne = ui_->fne;
    Spin1 = ui_->Spin1;
    sCheckBox1 = ui_->sCheckBox1;
    ActionButton = ui_->ActionButton;
    ClearButton = ui_->ClearButton;
    sWebLabel1 = ui_->sWebLabel1;
    sPageControl1 = ui_->sPageControl1;
    sTabSheet1 = ui_->sTabSheet1;
    sTabSheet2 = ui_->sTabSheet2;
    Chart1 = ui_->Chart1;
    Chart2 = ui_->Chart2;
    tcomm = ui_->tcomm;
    tcomm2 = ui_->tcomm2;
    Timer1 = new QTimer(this);
    move(kDesignedPosition);
    setAcceptDrops(true);
    imgList1.append(AxisResetPicture());
    UpdatePListButton->setIcon(RefreshGlyph());
    sWebLabel1->setText(QStringLiteral(VEXILO_SITE_CAPTION));
    sWebLabel1->setUrl(QUrl(QStringLiteral(VEXILO_SITE_URL)));

    // Ticks once about a second after start-up and switches itself off.
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    connect(UpdatePListButton, &QToolButton::clicked, this, &TForm1::UpdatePListButtonClick);
    connect(ActionButton, &QToolButton::clicked, this, &TForm1::ActionButtonClick);
    connect(fne, &FileNameEdit::textChanged, this, &TForm1::fneChange);
    connect(ClearButton, &QToolButton::clicked, this, &TForm1::ClearButtonClick);
    connect(sCheckBox1, &QCheckBox::toggled, this, &TForm1::sCheckBox1Click);

    SetUpCharts();
    UpdatePListButton->click();
}

TForm1::~TForm1() = default;

void TForm1::SetUpCharts() {
    // The series as designed; their X values are date-times from the start.
    Series1 = Chart1->AddLineSeries(QStringLiteral("Текущая"),
                                    QPen(charts::ToQColor(chartrules::kCurrentColour)), true);
    Series2 = Chart1->AddLineSeries(QStringLiteral("Пиковая"),
                                    QPen(charts::ToQColor(chartrules::kPeakColour)), false);
    LineSeries3 = Chart2->AddLineSeries(QStringLiteral("Система"),
                                        QPen(charts::ToQColor(chartrules::kLoadColour)), true);
    tcomm->SetChart(Chart1);
    tcomm2->SetChart(Chart2);

    SetToolbarHints(tcomm);
    SetToolbarHints(tcomm2);

    const QIcon axisReset(imgList1.value(0));
    for (ChartToolbar* toolbar : {tcomm, tcomm2}) {
        connect(toolbar, &ChartToolbar::failed, this, &ShowException);
        connect(toolbar->button(ChartToolbar::AxisReset), &QToolButton::clicked, this, &TForm1::AutoAxis);
        toolbar->button(ChartToolbar::AxisReset)->setIcon(axisReset);
    }
}

void TForm1::AutoAxis() {
    for (ChartToolbar* toolbar : {tcomm, tcomm2})
        if (sender() == toolbar->button(ChartToolbar::AxisReset))
            toolbar->chart()->AutoAxis();
}

void TForm1::ClearButtonClick() {
    Series1->Clear();
    Series2->Clear();
    LineSeries3->Clear();
}

void TForm1::sCheckBox1Click() {
    const std::size_t perPage = sCheckBox1->isChecked() ? kPointsPerPage : 0;
    Chart1->SetMaxPointsPerPage(perPage);
    Chart2->SetMaxPointsPerPage(perPage);
}

void TForm1::UpdatePListButtonClick() {
    try {
        FillProcessList();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TForm1::FillProcessList() {
    const std::vector<processes::ProcessInfo> processes = processes::ListProcesses();
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(processes.size()));
    for (const processes::ProcessInfo& process : processes)
        entries.append(QString::fromStdString(processes::FormatProcessEntry(process)));
    ProcessesBox->clear();
    ProcessesBox->addItems(entries);
    ProcessesBox->setCurrentIndex(-1); // a refill always loses the selection
    ProcessesBox->update();
}

void TForm1::ActionButtonClick() {
    // The caption is the run's only flag: a click while a run waits lands
    // here, re-entrantly, and the run sees the new caption when its wait ends.
    if (ActionButton->text() != kStartCaption) {
        ActionButton->setText(kStartCaption);
        ActionButton->setToolTip(QString());
        return;
    }
    if (fne->text().isEmpty()) {
        ShowMessage(QStringLiteral("Выберите файл"));
        return;
    }
    ActionButton->setText(kStopCaption);
    ActionButton->repaint();
    QCoreApplication::processEvents();
    try {
        RunMonitoring();
    } catch (...) {
        // No run is left behind the failure: the button says so before the
        // message shows.
        ActionButton->setText(kStartCaption);
        ShowException(std::current_exception());
    }
}

void TForm1::RunMonitoring() {
    const std::int64_t processId = ProcessIdOf(ProcessesBox->currentText());
    // The run keeps the file it started with, even when fne is changed to
    // look at another log meanwhile.
    const QString path = fne->text();
    std::optional<samplelog::LogWriter> log;
    try {
        log.emplace(QFile::encodeName(path).toStdString());
    } catch (const samplelog::NotALog&) {
        ActionButton->setText(kStartCaption);
        ShowMessage(QStringLiteral("Файл %1 не является журналом Vexilo: его первая строка — не заголовок "
                                   "журнала. Запись не начата, файл не изменён.")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The file field may show another log meanwhile: the button says which
    // one this run writes, until it ends.
    ActionButton->setToolTip(QStringLiteral("Запись в файл: %1").arg(QDir::toNativeSeparators(path)));
    const auto clearHintAtEnd = qScopeGuard([this] { ActionButton->setToolTip(QString()); });
    monitor::SamplePacer pacer;
    while (ActionButton->text() == kStopCaption) {
        std::optional<monitor::ProcessReading> reading;
        if (processId > 0 && processId <= std::numeric_limits<std::uint32_t>::max())
            reading = monitor::TakeReading(static_cast<std::uint32_t>(processId));
        if (!reading) {
            ActionButton->setText(kStartCaption);
            ShowMessage(
                QStringLiteral("Не удаётся прочитать память процесса %1: он завершился или недоступен.")
                    .arg(processId));
            return;
        }
        pacer.MarkSample();
        // One time for the sample: its three points and its log line.
        const basics::DateTime now = samplelog::NowDateTime();
        for (TimeChart* chart : {Chart1, Chart2})
            chart->SetSamplingStep(Spin1->value() / 1000.0);
        {
            // The sample reaches the screen in one paint, once it is logged.
            const TimeChart::PointBatch batch{Chart1, Chart2};
            Series1->AddXY(now, static_cast<double>(reading->curr));
            Series2->AddXY(now, static_cast<double>(reading->peak));
            LineSeries3->AddXY(now, static_cast<double>(reading->load));
            log->Append({now, reading->curr, reading->peak, reading->load});
        }
        WaitInterval(Timer1, pacer.WaitMs(Spin1->value()));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run in progress ends with the window: its wait is cut short and it
    // finds the Start caption.
    if (ActionButton->text() == kStopCaption)
        ActionButton->setText(kStartCaption);
    Timer1->stop();
    QWidget::closeEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!FileNameEdit::DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = FileNameEdit::DraggedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    fne->setText(file);
}

void TForm1::Timer1Timer() {
    Timer1->stop();
}

void TForm1::fneChange() {
    try {
        LoadNamedLog();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TForm1::LoadNamedLog() {
    const std::string path = QFile::encodeName(fne->text()).toStdString();
    // Typing goes through many names that are no log (or folders): ignored.
    if (path.empty() || samplelog::ProbePath(path) != samplelog::PathKind::RegularFile)
        return;
    std::optional<charts::LogPoints> log = LoadLogWithProgress(path, this);
    if (!log)
        return; // cancelled: the charts keep what they showed
    SetSeriesFromLog(std::move(*log), Series1, Series2, LineSeries3);
}

} // namespace vexilo::app
