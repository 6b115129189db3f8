#include "TimeChart.h"

#include "ChartLegend.h"
#include "ChartTime.h"
#include "LineSeries.h"
#include "PageNavigator.h"
#include "RibbonGraph.h"
#include "Walls3D.h"

#include <algorithm>
#include <utility>

namespace {

const QColor kLight(234, 234, 234);
const QColor kAxisLine(64, 64, 64);
const QColor kGrid(169, 169, 169);
const QColor kLabelColour(Qt::black);
constexpr double kValueMargin = 0.05; // of the value span, above and below
// At most 25 frames a second: a 10 ms run still looks live, and drawing is
// most of what a sample costs.
constexpr qint64 kMinReplotSpacingMs = 40;
// A live chart's axes grow by a quarter of what they show, and the time axis
// by at least 60 sampling steps (a minute at one sample a second) and half a
// minute, each time a point leaves them: a run's start is calm to watch, and
// each growth redraws the whole chart.
constexpr double kRoomToGrow = 0.25;
constexpr double kStepsToGrow = 60;
constexpr double kSecondsToGrow = 30;
// New points are drawn over the last frame on each paint until this many
// have gathered; then they are put into the frame.
constexpr int kSegmentsOverFrame = 16;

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

QCPRange WithKeyMargin(QCPRange keys) {
    if (keys.size() <= 0)
        keys = QCPRange(keys.lower - 1, keys.upper + 1);
    return keys;
}

QCPRange WithValueMargin(const QCPRange& values) {
    const double margin =
        values.size() > 0 ? values.size() * kValueMargin : std::max(1.0, std::abs(values.lower) * kValueMargin);
    return QCPRange(values.lower - margin, values.upper + margin);
}

// Where a graph's points from index first on lie on screen.
QPolygonF PixelsFrom(const QCPGraph& graph, int first) {
    QPolygonF line;
    const QSharedPointer<QCPGraphDataContainer> points = graph.data();
    for (auto point = points->constBegin() + std::max(first, 0); point != points->constEnd(); ++point)
        line << graph.coordsToPixels(point->key, point->value);
    return line;
}

bool Holds(const QCPRange& outer, const QCPRange& inner) {
    return inner.lower >= outer.lower && inner.upper <= outer.upper;
}

void Extend(QCPRange& range, bool& any, double lower, double upper) {
    if (!any) {
        range = QCPRange(lower, upper);
        any = true;
        return;
    }
    range.lower = std::min(range.lower, lower);
    range.upper = std::max(range.upper, upper);
}

} // namespace

TimeChart::TimeChart(QWidget* parent)
    : QCustomPlot(parent), navigator_(new PageNavigator(this)), replotTimer_(new QTimer(this)),
      segmentTimer_(new QTimer(this)) {
    SetUpLook();
    replotTimer_->setSingleShot(true);
    connect(replotTimer_, &QTimer::timeout, this, [this] { replot(); });
    segmentTimer_->setSingleShot(true);
    connect(segmentTimer_, &QTimer::timeout, this, [this] { ShowNewSegments(); });
    // The frame about to be drawn holds every point there is. Counted before
    // it is drawn, not after: a replot may repaint the widget on its way, and
    // the points counted as not yet in the frame would then all be drawn
    // again as new segments, millions of them after a log is loaded.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        for (std::size_t i = 0; i < series_.size(); ++i)
            drawn_[i] = shown_[i] = static_cast<int>(series_[i]->Count());
    });
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        // One pixel in from the plot's edges, where the axes lie over the
        // curves, and not under the legend, which lies over them too.
        plotInside_ = xAxis->axisRect()->rect().adjusted(1, 1, -1, -1);
        legendArea_ = legend->visible() ? legend->outerRect().adjusted(0, 0, ShadowLegend::kShadowOffset,
                                                                        ShadowLegend::kShadowOffset)
                                        : QRect();
        segmentClip_ = QRegion(plotInside_) - legendArea_;
        sinceReplot_.start();
    });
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

    setBackground(VerticalGradient({{0, kLight}, {0.5, kLight}, {1, Qt::white}}), true, Qt::IgnoreAspectRatio);
    axisRect()->setBackground(VerticalGradient({{0, kLight}, {1, Qt::white}}), true, Qt::IgnoreAspectRatio);
    StyleAxis(xAxis);
    StyleAxis(yAxis);
    xAxis->setTickLabelColor(Qt::transparent); // no data yet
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
    // One paint buffer instead of two: the overlay layer (the zoom rectangle)
    // would otherwise be a second full-size picture blended in every frame.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
}

LineSeries* TimeChart::AddLineSeries(const QString& title, const QPen& pen, bool active) {
    auto* graph = new RibbonGraph(xAxis, yAxis, &view3D_); // registers itself with the chart
    graph->setName(title);
    graph->setPen(pen);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    graph->setVisible(active);
    legend->addItem(new CheckableLegendItem(legend, graph));
    series_.push_back(std::make_unique<LineSeries>(this, graph));
    drawn_.push_back(0);
    shown_.push_back(0);
    return series_.back().get();
}

void TimeChart::SetMaxPointsPerPage(std::size_t points) {
    paging_.SetPointsPerPage(points);
    followsData_ = true; // the new page, or all points, scaled to fit
    SeriesChanged();
}

void TimeChart::SetPage(std::size_t page) {
    paging_.SetPage(page);
    followsData_ = true;
    FitAxes();
    navigator_->Show(paging_.Page(), paging_.PageCount());
    RequestReplot();
}

void TimeChart::AutoAxis() {
    followsData_ = true;
    FitAxes();
    RequestReplot();
}

void TimeChart::CountChanged() {
    std::size_t count = 0;
    for (const auto& series : series_)
        count = std::max(count, series->Count());
    if (count == 0)
        paging_.Reset();
    paging_.SetCount(count);
    // An empty chart's time axis would count from 1970: no labels until
    // there is data. Hidden by colour, so the plot keeps its size.
    if (empty_ != (count == 0)) {
        empty_ = count == 0;
        xAxis->setTickLabelColor(empty_ ? QColor(Qt::transparent) : kLabelColour);
    }
    navigator_->setVisible(paging_.Enabled());
    if (paging_.Enabled())
        navigator_->Show(paging_.Page(), paging_.PageCount());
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
    const bool axesMoved = followsData_ && GrowRanges(wasEmpty);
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

void TimeChart::SetView3D(bool enabled) {
    if (enabled == view3D_.enabled)
        return;
    if (enabled) {
        flatMargins_ = axisRect()->minimumMargins();
        flatBackground_ = axisRect()->background();
        axisRect()->setBackground(QPixmap());
    } else {
        axisRect()->setMinimumMargins(flatMargins_);
        axisRect()->setBackground(flatBackground_, true, Qt::IgnoreAspectRatio);
    }
    view3D_.enabled = enabled;
    View3DChanged();
    emit view3DChanged(enabled);
}

void TimeChart::View3DChanged() {
    // Shown series take the depth in equal slots, the first at the front.
    std::vector<RibbonGraph*> shown;
    for (const auto& series : series_)
        if (series->Active())
            shown.push_back(static_cast<RibbonGraph*>(series->graph()));
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetSlot(static_cast<double>(i) / static_cast<double>(shown.size()),
                          static_cast<double>(i + 1) / static_cast<double>(shown.size()));
    if (view3D_.enabled) {
        // Room above and to the right for the back of the plot. The depth is
        // taken from the chart's width, which the data does not change.
        const double width = viewport().width();
        axisRect()->setMinimumMargins(flatMargins_ + QMargins(0, qCeil(-view3D_.OffsetY(width)),
                                                              qCeil(view3D_.OffsetX(width)), 0));
    }
    RequestReplot();
}

void TimeChart::RequestReplot() {
    // The chart on the page not shown is drawn when its page comes up, not
    // on every sample.
    if (!isVisible()) {
        replotWhenShown_ = true;
        return;
    }
    if (replotTimer_->isActive())
        return;
    const qint64 since = sinceReplot_.isValid() ? sinceReplot_.elapsed() : kMinReplotSpacingMs;
    replotTimer_->start(static_cast<int>(std::max<qint64>(0, kMinReplotSpacingMs - since)));
}

void TimeChart::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    if (std::exchange(replotWhenShown_, false))
        replot(rpQueuedReplot);
}

void TimeChart::FitAxes() {
    const auto [first, last] = paging_.Range();
    FitRange(first, last);
}

void TimeChart::FitRange(std::size_t first, std::size_t last) {
    QCPRange keys, values;
    if (!DataRanges(first, last, keys, values))
        return; // nothing shown: the axes stay where they are
    SetRanges(WithKeyMargin(keys), WithValueMargin(values));
}

// The keys and values the shown series have from point first to last; false
// when no shown series has any.
bool TimeChart::DataRanges(std::size_t first, std::size_t last, QCPRange& keys, QCPRange& values) const {
    bool anyKeys = false, anyValues = false;
    const bool everyPoint = !paging_.Enabled();
    for (const auto& series : series_) {
        if (!series->Active() || series->Count() <= first)
            continue;
        const QSharedPointer<QCPGraphDataContainer> points = series->graph()->data();
        const std::size_t end = std::min(last, series->Count());
        Extend(keys, anyKeys, points->at(static_cast<int>(first))->key, points->at(static_cast<int>(end - 1))->key);
        double lower = 0, upper = 0;
        if (everyPoint) {
            series->ValueRange(lower, upper); // kept up to date as points arrive
        } else {
            lower = upper = points->at(static_cast<int>(first))->value;
            for (std::size_t i = first; i < end; ++i) {
                lower = std::min(lower, points->at(static_cast<int>(i))->value);
                upper = std::max(upper, points->at(static_cast<int>(i))->value);
            }
        }
        Extend(values, anyValues, lower, upper);
    }
    return anyKeys;
}

// While a run adds points the axes stay put as long as every point fits, so
// that a new point costs one segment instead of a whole frame. An axis a
// point leaves is fitted again with room to grow, and so are both when
// `fresh`; true when one was.
bool TimeChart::GrowRanges(bool fresh) {
    const auto [first, last] = paging_.Range();
    QCPRange keys, values;
    if (!DataRanges(first, last, keys, values))
        return false;
    QCPRange shownKeys = xAxis->range(), shownValues = yAxis->range();
    const bool keysFit = !fresh && Holds(shownKeys, keys), valuesFit = !fresh && Holds(shownValues, values);
    if (keysFit && valuesFit)
        return false;
    if (!keysFit) {
        shownKeys = WithKeyMargin(keys);
        shownKeys.upper += std::max({kRoomToGrow * keys.size(), kStepsToGrow * samplingStep_, kSecondsToGrow});
    }
    if (!valuesFit) {
        const QCPRange fitted = WithValueMargin(values);
        const double room = kRoomToGrow * fitted.size();
        shownValues = QCPRange(fitted.lower - (fresh || values.lower < shownValues.lower ? room : 0),
                               fitted.upper + (fresh || values.upper > shownValues.upper ? room : 0));
    }
    SetRanges(shownKeys, shownValues);
    return true;
}

void TimeChart::ScheduleNewSegments() {
    if (std::exchange(segmentsScheduled_, true) || batches_ > 0)
        return;
    ShowSegmentsWhenDue(false);
}

// New points reach the screen at most as often as whole frames do: now (a
// batch's end), once the run waits (no timer to wake up for), or when the
// limit allows.
void TimeChart::ShowSegmentsWhenDue(bool now) {
    const qint64 since = sinceSegments_.isValid() ? sinceSegments_.elapsed() : kMinReplotSpacingMs;
    if (since < kMinReplotSpacingMs)
        segmentTimer_->start(static_cast<int>(kMinReplotSpacingMs - since));
    else if (now)
        ShowNewSegments(true);
    else
        QMetaObject::invokeMethod(this, [this] { ShowNewSegments(); }, Qt::QueuedConnection);
}

// True when the last frame still fits the axes, so segments can go over it.
bool TimeChart::FrameIsCurrent() const {
    return !replotTimer_->isActive() && !mReplotQueued && mPaintBuffers.size() == 1 &&
           !mPaintBuffers.first()->invalidated();
}

TimeChart::PointBatch::PointBatch(std::initializer_list<TimeChart*> charts) : charts_(charts) {
    for (TimeChart* chart : charts_)
        ++chart->batches_;
}

TimeChart::PointBatch::~PointBatch() {
    for (TimeChart* chart : charts_)
        if (--chart->batches_ == 0 && chart->segmentsScheduled_ && !chart->segmentTimer_->isActive())
            chart->ShowSegmentsWhenDue(true);
}

void TimeChart::ShowNewSegments(bool paintNow) {
    if (!std::exchange(segmentsScheduled_, false))
        return; // shown already
    if (replotTimer_->isActive() || mReplotQueued)
        return; // a whole frame is on its way
    if (!isVisible() || !FrameIsCurrent()) {
        RequestReplot();
        return;
    }
    QRect dirty;
    bool many = false;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const QCPGraph* graph = series_[i]->graph();
        const int count = graph->data()->size();
        many = many || count - drawn_[i] > kSegmentsOverFrame;
        if (graph->visible() && count > shown_[i] && count >= 2) {
            const int pad = qCeil(graph->pen().widthF()) + 2;
            dirty |= PixelsFrom(*graph, shown_[i] - 1).boundingRect().toAlignedRect().adjusted(-pad, -pad, pad, pad);
        }
        shown_[i] = count;
    }
    if (many) {
        const QSharedPointer<QCPAbstractPaintBuffer>& frame = mPaintBuffers.first();
        std::unique_ptr<QCPPainter> painter(frame->startPainting());
        DrawSegments(*painter, rect());
        painter.reset();
        frame->donePainting();
        for (std::size_t i = 0; i < series_.size(); ++i)
            drawn_[i] = shown_[i];
    }
    const QRect area = dirty & segmentClip_.boundingRect();
    if (paintNow)
        repaint(area);
    else
        update(area);
    sinceSegments_.start();
}

void TimeChart::DrawSegments(QCPPainter& painter, const QRect& area) const {
    // A paint of a few pixels well inside the plot is clipped enough already.
    if (!plotInside_.contains(area) || legendArea_.intersects(area))
        painter.setClipRegion(segmentClip_);
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const QCPGraph* graph = series_[i]->graph();
        const int from = std::max(drawn_[i] - 1, 0);
        if (!graph->visible() || graph->data()->size() - from < 2)
            continue;
        painter.setAntialiasing(!notAntialiasedElements().testFlag(QCP::aePlottables) &&
                                (antialiasedElements().testFlag(QCP::aePlottables) || graph->antialiased()));
        // As the chart library draws curves on screen: a 1 px pen as a cosmetic one.
        QPen pen = graph->pen();
        if (qFuzzyCompare(pen.widthF(), 1.0))
            pen.setWidth(0);
        painter.setPen(pen);
        painter.drawPolyline(PixelsFrom(*graph, from));
    }
}

void TimeChart::paintEvent(QPaintEvent* event) {
    // As the chart library paints: its background and the frame it drew last...
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    // ...but within the plot the frame is opaque, with the plot's own
    // background in it, and a run's new segments are painted there.
    if (xAxis->axisRect()->background().isNull() || !plotInside_.contains(event->rect())) {
        if (mBackgroundBrush.style() != Qt::NoBrush)
            painter.fillRect(mViewport, mBackgroundBrush);
        drawBackground(&painter);
    }
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : mPaintBuffers)
        buffer->draw(&painter);
    // ...and over it the run's points not yet in that frame.
    if (FrameIsCurrent())
        DrawSegments(painter, event->rect());
}

void TimeChart::SetRanges(const QCPRange& keys, const QCPRange& values) {
    settingRange_ = true;
    xAxis->setRange(keys);
    yAxis->setRange(values);
    settingRange_ = false;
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
        const QPointF moved = event->position() - dragFrom_;
        dragFrom_ = event->position();
        // Half a degree, or half a percent, per pixel dragged.
        if (mouseMode_ == MouseMode::Rotate)
            view3D_.Turn(moved.x() / 2, -moved.y() / 2);
        else
            view3D_.SetDepth(view3D_.depthPercent - static_cast<int>(moved.y() / 2));
        View3DChanged();
    }
    if (event->buttons() != Qt::NoButton) {
        const QPointF at = event->position();
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(
            qRound64(xAxis->pixelToCoord(at.x()) * 1000.0), Qt::UTC);
        emit dragValues(time.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n') +
                        QString::number(yAxis->pixelToCoord(at.y()), 'f', 0));
    }
    QCustomPlot::mouseMoveEvent(event);
}

void TimeChart::PlaceNavigator() {
    const QRect area = axisRect()->rect();
    navigator_->move(area.left() + 8, area.top() + 8);
}
