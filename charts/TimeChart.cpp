#include "TimeChart.h"

#include "ChartLegend.h"
#include "LineSeries.h"
#include "PageNavigator.h"
#include "RibbonGraph.h"
#include "Walls3D.h"

namespace vexilo::charts {

TimeChart::TimeChart(QWidget* parent) : LivePlot(parent), navigator_(new PageNavigator(this)) {
    SetUpLook();
    navigator_->hide();
    connect(navigator_, &PageNavigator::firstClicked, this, [this] { SetPage(1); });
    connect(navigator_, &PageNavigator::previousClicked, this, [this] { SetPage(paging_.Page() - 1); });
    connect(navigator_, &PageNavigator::nextClicked, this, [this] { SetPage(paging_.Page() + 1); });
    connect(navigator_, &PageNavigator::lastClicked, this, [this] { SetPage(paging_.PageCount()); });
    // Any range change not made here comes from the user: wheel, drag or zoom.
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
            if (!settingRange_)
                followsData_ = false;
        });
    connect(this, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) { ToggleSeries(item); });
    connect(this, &QCustomPlot::afterReplot, this, &TimeChart::PlaceNavigator);
    SetMouseMode(MouseMode::Normal);
    new Walls3D(this, &view3D_); // owned by the chart, as its layerables are
}

TimeChart::~TimeChart() = default;

LineSeries* TimeChart::AddLineSeries(const QString& title, const QPen& pen, bool active) {
    auto* graph = new RibbonGraph(xAxis, yAxis, &view3D_); // registers itself with the chart
    graph->setName(title);
    graph->setPen(pen);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    graph->setVisible(active);
    legend->addItem(new CheckableLegendItem(legend, graph));
    AddLiveGraph(graph);
    series_.push_back(std::make_unique<LineSeries>(
        graph, LineSeries::Listener{[this] { SeriesChanged(); }, [this](bool atEnd) { PointAdded(atEnd); }}));
    return series_.back().get();
}

void TimeChart::PointAdded(bool atEnd) {
    // Pages and the 3D view are redrawn whole for every point, and so is a
    // point that lands among older ones.
    if (paging_.Enabled() || view3D_.enabled || !atEnd) {
        SeriesChanged();
        return;
    }
    // The axes of a chart that was empty still show what it held before.
    const bool wasEmpty = empty_;
    CountChanged();
    const bool axesMoved = followsData_ && FollowNewPoint(wasEmpty);
    if (axesMoved || !isVisible())
        RequestReplot();
    else
        ScheduleNewSegments();
}

void TimeChart::SeriesChanged() {
    CountChanged();
    if (followsData_)
        FitAxes();
    // This runs for every point a run adds: the 3D bookkeeping only in 3D.
    if (view3D_.enabled)
        View3DChanged();
    else
        RequestReplot();
}

void TimeChart::SetMouseMode(MouseMode mode) {
    mouseMode_ = mode;
    if (mode == MouseMode::Rotate || mode == MouseMode::Depth)
        SetView3D(true);
    // The wheel zooms in every mode.
    setInteractions(mode == MouseMode::Move ? QCP::iRangeDrag | QCP::iRangeZoom : QCP::iRangeZoom);
    setSelectionRectMode(mode == MouseMode::Zoom ? QCP::srmZoom : QCP::srmNone);
}

void TimeChart::ToggleSeries(QCPAbstractLegendItem* item) {
    auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
    if (!entry)
        return;
    for (const auto& series : series_)
        if (series->graph() == entry->plottable())
            series->SetActive(!series->Active());
}

void TimeChart::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    PlaceNavigator();
}

void TimeChart::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
    QCustomPlot::mousePressEvent(event);
}

void TimeChart::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton &&
        (mouseMode_ == MouseMode::Rotate || mouseMode_ == MouseMode::Depth)) {
        DragView3D(event->position() - dragFrom_);
        dragFrom_ = event->position();
    }
    if (event->buttons() != Qt::NoButton) {
        const QPointF at = event->position();
        const QDateTime time =
            QDateTime::fromMSecsSinceEpoch(qRound64(xAxis->pixelToCoord(at.x()) * 1000.0), Qt::UTC);
        emit dragValues(time.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n') +
                        QString::number(yAxis->pixelToCoord(at.y()), 'f', 0));
    }
    QCustomPlot::mouseMoveEvent(event);
}

} // namespace vexilo::charts
