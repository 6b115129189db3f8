#include "Main.h"

#include "Icons.h"
#include "ProcessList.h"

#include <QTimer>

namespace {
// The window as designed: outer position in pixels at 96 dpi.
constexpr QPoint kDesignedPosition(449, 206);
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

    SetUpCharts();
    UpdatePListButton->click();
}

TForm1::~TForm1() = default;

void TForm1::SetUpCharts() {}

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
