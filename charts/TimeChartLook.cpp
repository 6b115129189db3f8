#include "ChartLegend.h"
#include "QtColours.h"
#include "TimeChart.h"

namespace vexilo::charts {

// How a chart looks: its gradients, fonts, axes and legend.

namespace {

const QColor kLight = ToQColor(chartrules::kPlotTop);
const QColor kAxisLine = ToQColor(chartrules::kAxisColour);
const QColor kGrid = ToQColor(chartrules::kGridColour);
const QColor kLabelColour(Qt::black);

// A vertical gradient as a picture the chart scales once per size and then
// only copies: filling a gradient anew on every frame costs far more.
QPixmap VerticalGradient(std::initializer_list<QGradientStop> stops) {
    QPixmap picture(1, 256);
    QLinearGradient gradient(0, 0, 0, 256);
    gradient.setStops(QGradientStops(stops));
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// The labels show whole seconds: steps below a second would repeat a label.
class WholeSecondTicker : public QCPAxisTickerDateTime {
protected:
    double getTickStep(const QCPRange& range) override {
        return std::max(1.0, QCPAxisTickerDateTime::getTickStep(range));
    }
};

QFont ChartFont() {
    QFont font(QStringLiteral("Verdana")); // the system's sans font stands in where it is missing
    font.setPointSize(8);
    return font;
}

void StyleAxis(QCPAxis* axis) {
    axis->setBasePen(QPen(kAxisLine));
    axis->setTickPen(QPen(kGrid));
    axis->setSubTickPen(QPen(Qt::black));
    axis->grid()->setPen(QPen(kGrid, 0, Qt::DotLine));
    axis->setTickLabelFont(ChartFont());
    axis->setLabelFont(ChartFont());
    axis->setTickLabelColor(kLabelColour);
}

} // namespace

void TimeChart::SetUpLook() {
    setAutoAddPlottableToLegend(false);
    axisRect()->insetLayout()->remove(legend);
    auto* shadowLegend = new ShadowLegend;
    legend = shadowLegend;
    axisRect()->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    legend->setLayer(QStringLiteral("legend"));
    legend->setVisible(true);
    legend->setFont(ChartFont());
    legend->setBorderPen(QPen(kAxisLine));

    setBackground(VerticalGradient({{0, kLight}, {0.5, kLight}, {1, Qt::white}}), true,
                  Qt::IgnoreAspectRatio);
    axisRect()->setBackground(VerticalGradient({{0, kLight}, {1, Qt::white}}), true, Qt::IgnoreAspectRatio);
    StyleAxis(xAxis);
    StyleAxis(yAxis);
    ShowTimeLabels(false); // no data yet
    auto ticker = QSharedPointer<WholeSecondTicker>::create();
    ticker->setDateTimeSpec(Qt::UTC);
    // Two lines keep the labels apart on every span from seconds to weeks.
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss\ndd.MM.yyyy"));
    ticker->setTickCount(6);
    xAxis->setTicker(ticker);
    // Smooth curves and legend; axes and grid are straight lines that gain
    // nothing from it but cost a good part of every frame.
    setAntialiasedElements(QCP::aePlottables | QCP::aeLegendItems | QCP::aeItems);
    setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid | QCP::aeSubGrid | QCP::aeLegend);
    setNoAntialiasingOnDrag(true);
}

void TimeChart::ShowTimeLabels(bool shown) {
    // Hidden by colour, so the plot keeps its size.
    xAxis->setTickLabelColor(shown ? kLabelColour : QColor(Qt::transparent));
}

} // namespace vexilo::charts
