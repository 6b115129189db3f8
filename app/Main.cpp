#include "Main.h"

#include "ChartToolbar.h"
#include "Icons.h"
#include "LineSeries.h"
#include "ProcessList.h"
#include "TimeChart.h"

#include <QTimer>

namespace {
// The window as designed: outer position in pixels at 96 dpi.
constexpr QPoint kDesignedPosition(449, 206);
constexpr std::size_t kPointsPerPage = 50;
const QColor kCurrentColour(68, 102, 163);
const QColor kPaletteFirstColour(0, 128, 64); // the chart palette's first colour

void SetToolbarHints(ChartToolbar* toolbar) {
    const std::pair<ChartToolbar::Button, const char16_t*> hints[] = {
        {ChartToolbar::Edit, u"Исходное положение"}, {ChartToolbar::Copy, u"Копировать"},
        {ChartToolbar::Move, u"Движение"},           {ChartToolbar::Depth, u"Глубина"},
        {ChartToolbar::Print, u"Печатать"},          {ChartToolbar::Rotate, u"Вращение"},
        {ChartToolbar::Save, u"Сохранить"},
    };
    for (const auto& [button, hint] : hints)
        toolbar->button(button)->setToolTip(QString::fromUtf16(hint));
}
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), Timer1(new QTimer(this)) {
    setupUi(this);
    move(kDesignedPosition);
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
    connect(fne, &FileNameEdit::textChanged, this, &TForm1::fneChange);
    connect(ClearButton, &QToolButton::clicked, this, &TForm1::ClearButtonClick);
    connect(sCheckBox1, &QCheckBox::toggled, this, &TForm1::sCheckBox1Click);

    SetUpCharts();
    UpdatePListButton->click();
}

TForm1::~TForm1() = default;

void TForm1::SetUpCharts() {
    // The series as designed; their X values are date-times from the start.
    Series1 = Chart1->AddLineSeries(QStringLiteral("Текущая"), QPen(kCurrentColour), true);
    Series2 = Chart1->AddLineSeries(QStringLiteral("Пиковая"), QPen(Qt::red), false);
    LineSeries3 = Chart2->AddLineSeries(QStringLiteral("Система"), QPen(kPaletteFirstColour), true);
    tcomm->SetChart(Chart1);
    tcomm2->SetChart(Chart2);

    SetToolbarHints(tcomm);
    SetToolbarHints(tcomm2);

    const QIcon axisReset(imgList1.value(0));
    for (ChartToolbar* toolbar : {tcomm, tcomm2}) {
        connect(toolbar->button(ChartToolbar::Edit), &QToolButton::clicked, this, &TForm1::AutoAxis);
        toolbar->button(ChartToolbar::Edit)->setIcon(axisReset);
    }
}

void TForm1::AutoAxis() {
    for (ChartToolbar* toolbar : {tcomm, tcomm2})
        if (sender() == toolbar->button(ChartToolbar::Edit))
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
    const std::vector<vexilo::ProcessInfo> processes = vexilo::ListProcesses();
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(processes.size()));
    for (const vexilo::ProcessInfo& process : processes)
        entries.append(QString::fromStdString(vexilo::FormatProcessEntry(process)));
    ProcessesBox->clear();
    ProcessesBox->addItems(entries);
    ProcessesBox->setCurrentIndex(-1); // a refill always loses the selection
    ProcessesBox->update();
}

void TForm1::Timer1Timer() {
    Timer1->stop();
}

void TForm1::fneChange() {}
