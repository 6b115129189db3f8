/*
 * Builds the narrow bar of tool buttons beside a TimeChart and turns their clicks into calls on
 * it. Icons are either text glyphs rendered to a pixmap or small hand-painted pictures. The five
 * mode buttons form an exclusive group whose ids are the Button values, and ModeChosen maps them
 * to the chart's mouse modes. The 3D button and the chart keep each other in step in both
 * directions, and a signal blocker stops the change from echoing back. Print, Copy and Save run
 * inside ReportingFailure, so an exception becomes the failed signal instead of leaving the slot.
 * Nothing reaches a chart until SetChart is called, and every handler does nothing while chart_ is
 * null.
 */
#include "ChartToolbar.h"

#include "AppError.h"
#include "ChartExport.h"
#include "TimeChart.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexilo::charts {

namespace {

// The bar's fixed width in pixels; each button is 28 px wide and centred in it.
constexpr int kWidth = 37;

QIcon GlyphIcon(const QString& glyph) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Glyphs longer than one character, such as "3D", get a smaller bold font so that every
    // character fits in 24 px; a single symbol gets 17 px.
    font.setPixelSize(glyph.size() > 1 ? 11 : 17);
    font.setBold(glyph.size() > 1);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Pictures where the fonts have no fitting glyph.
QIcon DrawnIcon(ChartToolbar::Button which) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.3));
    painter.setBrush(Qt::white);
    // Only Print, Copy and Save are painted; any other value returns a fully transparent icon.
    switch (which) {
    case ChartToolbar::Print:
        painter.drawRect(QRectF(7.5, 3.5, 9, 6)); // paper going in
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(QRectF(3.5, 9.5, 17, 8), 1.5, 1.5);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7.5, 14.5, 9, 6)); // paper coming out
        break;
    case ChartToolbar::Copy:
        painter.drawRect(QRectF(4.5, 4.5, 10, 12));
        // The second sheet is drawn after the first, so its white fill covers the overlap and it
        // appears on top.
        painter.drawRect(QRectF(9.5, 8.5, 10, 12));
        break;
    case ChartToolbar::Save:
        painter.setBrush(QColor(68, 102, 163));
        painter.drawRoundedRect(QRectF(4.5, 4.5, 15, 15), 1.5, 1.5);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7.5, 4.5, 9, 5));  // shutter
        painter.drawRect(QRectF(7.5, 12.5, 9, 7)); // label
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

} // namespace

ChartToolbar::ChartToolbar(QWidget* parent)
    : QFrame(parent), modes_(new QButtonGroup(this)), values_(new QLabel(this)) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::Box); // a single border, no bevel
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    // Normal, Zoom and 3D keep hints of our own; the form sets the others.
    AddButton(Normal, QStringLiteral("normalButton"), QStringLiteral("↖"), QStringLiteral("Обычный режим"));
    layout->addSpacing(8);
    AddButton(Rotate, QStringLiteral("rotateButton"), QStringLiteral("⟲"), QString());
    AddButton(Move, QStringLiteral("moveButton"), QStringLiteral("✥"), QString());
    AddButton(Zoom, QStringLiteral("zoomButton"), QStringLiteral("⊕"), QStringLiteral("Увеличение"));
    AddButton(Depth, QStringLiteral("depthButton"), QStringLiteral("⇕"), QString());
    AddButton(Toggle3D, QStringLiteral("view3DButton"), QStringLiteral("3D"), QStringLiteral("Объёмный вид"));
    layout->addSpacing(8);
    // No glyph and no case in DrawnIcon, so AxisReset gets no icon here, and this file connects no
    // handler to it; others reach it through button().
    AddButton(AxisReset, QStringLiteral("axisResetButton"), QString(), QString());
    AddButton(Print, QStringLiteral("printButton"), QString(), QString());
    AddButton(Copy, QStringLiteral("copyButton"), QString(), QString());
    AddButton(Save, QStringLiteral("saveButton"), QString(), QString());
    // Replaces the empty icon AddButton left for these three buttons.
    for (Button drawn : {Print, Copy, Save})
        buttons_[drawn]->setIcon(DrawnIcon(drawn));
    // Buttons enter the layout in the order of the Button enum, because buttons_ is indexed by it,
    // not in the order the AddButton calls were made.
    for (QToolButton* button : buttons_)
        layout->addWidget(button, 0, Qt::AlignHCenter);
    values_->setObjectName(QStringLiteral("valuesLabel"));
    values_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    values_->setWordWrap(true);
    layout->addWidget(values_);
    // The stretch takes the spare height, so the buttons and the label stay at the top.
    layout->addStretch();

    // Each button's id in the group is its Button value, so idClicked passes ModeChosen a Button.
    for (Button mode : {Normal, Rotate, Move, Zoom, Depth}) {
        buttons_[mode]->setCheckable(true);
        modes_->addButton(buttons_[mode], mode);
    }
    modes_->setExclusive(true);
    // Checking a button from code does not emit idClicked, so the chart is not told about this
    // starting mode here.
    buttons_[Normal]->setChecked(true);
    // The 3D button is checkable but stays outside the exclusive group, so it can be on together
    // with any mouse mode.
    buttons_[Toggle3D]->setCheckable(true);
    connect(modes_, &QButtonGroup::idClicked, this, &ChartToolbar::ModeChosen);
    // toggled fires on clicks and on setChecked calls from code alike; the blocker in SetChart
    // keeps the chart's own change from being sent back to it.
    connect(buttons_[Toggle3D], &QToolButton::toggled, this, [this](bool on) {
        if (chart_)
            chart_->SetView3D(on);
    });
    // Exceptions from the dialog or from printing are caught by ReportingFailure and reported
    // through failed.
    connect(buttons_[Print], &QToolButton::clicked, this,
            [this] { ReportingFailure([this] { PrintClicked(); }); });
    connect(buttons_[Copy], &QToolButton::clicked, this, [this] {
        ReportingFailure([this] {
            if (chart_)
                CopyChart(chart_);
        });
    });
    connect(buttons_[Save], &QToolButton::clicked, this,
            [this] { ReportingFailure([this] { SaveClicked(); }); });
}

void ChartToolbar::AddButton(Button which, const QString& name, const QString& glyph, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(28, 26);
    button->setIconSize(QSize(22, 22));
    if (!glyph.isEmpty())
        button->setIcon(GlyphIcon(glyph));
    button->setToolTip(hint);
    buttons_[which] = button;
}

void ChartToolbar::SetChart(TimeChart* chart) {
    chart_ = chart;
    // The label and the button are the receivers, so each connection ends when they are destroyed.
    connect(chart_, &TimeChart::dragValues, values_, &QLabel::setText);
    connect(chart_, &TimeChart::view3DChanged, buttons_[Toggle3D], [this](bool on) {
        // The blocker stops toggled, so following the chart does not call SetView3D on it again.
        const QSignalBlocker quiet(buttons_[Toggle3D]);
        buttons_[Toggle3D]->setChecked(on);
    });
}

void ChartToolbar::ModeChosen(int id) {
    if (!chart_)
        return;
    // Clears the values left over from a drag in the previous mode.
    values_->clear();
    switch (id) {
    case Move:
        chart_->SetMouseMode(TimeChart::MouseMode::Move);
        break;
    case Zoom:
        chart_->SetMouseMode(TimeChart::MouseMode::Zoom);
        break;
    case Rotate:
        chart_->SetMouseMode(TimeChart::MouseMode::Rotate);
        break;
    case Depth:
        chart_->SetMouseMode(TimeChart::MouseMode::Depth);
        break;
    default:
        // Normal lands here, and so does any id that is not one of the four modes above.
        chart_->SetMouseMode(TimeChart::MouseMode::Normal);
        break;
    }
}

void ChartToolbar::PrintClicked() {
    if (!chart_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Landscape is only the starting choice; the dialog lets the user change it.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Nothing is printed when the dialog is cancelled.
    if (dialog.exec() == QDialog::Accepted)
        PrintChart(chart_, printer);
}

void ChartToolbar::SaveClicked() {
    if (!chart_)
        return;
    // The dialog fills this with the filter the user chose.
    QString filter;
    const QString pngFilter = QStringLiteral("PNG (*.png)");
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить"), QString(),
        pngFilter + QStringLiteral(";;JPEG (*.jpg *.jpeg);;BMP (*.bmp);;PDF (*.pdf)"), &filter);
    // An empty path means the dialog was cancelled. For a bare name, the filter "JPEG (*.jpg
    // *.jpeg)" splits on "*." into "jpg " and then on the space into "jpg"; "PNG (*.png)" gives
    // "png)", and removing the ")" leaves "png".
    if (path.isEmpty())
        return;
    // No extension typed: take the one of the chosen type.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + filter.section(QStringLiteral("*."), 1, 1)
                                       .section(QLatin1Char(' '), 0, 0)
                                       .remove(QLatin1Char(')'));
    // The error carries the path with native separators, in the file system's encoding;
    // ReportingFailure catches it and emits failed.
    if (!SaveChart(chart_, path))
        throw basics::CannotCreateFile(QFile::encodeName(QDir::toNativeSeparators(path)).toStdString());
}

} // namespace vexilo::charts
