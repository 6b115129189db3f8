#include "LivePlot.h"

#include "ChartLegend.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vexilo::charts {

namespace {

// At most 25 frames a second: a 10 ms run still looks live, and drawing is
// most of what a sample costs.
constexpr qint64 kMinReplotSpacingMs = 40;
// New points are drawn over the last frame on each paint until this many
// have gathered; then they are put into the frame.
constexpr int kSegmentsOverFrame = 16;

// Where a graph's points from index first on lie on screen.
QPolygonF PixelsFrom(const QCPGraph& graph, int first) {
    QPolygonF line;
    const QSharedPointer<QCPGraphDataContainer> points = graph.data();
    for (auto point = points->constBegin() + std::max(first, 0); point != points->constEnd(); ++point)
        line << graph.coordsToPixels(point->key, point->value);
    return line;
}

} // namespace

LivePlot::LivePlot(QWidget* parent)
    : QCustomPlot(parent), replotTimer_(new QTimer(this)), segmentTimer_(new QTimer(this)) {
    // One paint buffer instead of two: the overlay layer (the zoom rectangle)
    // would otherwise be a second full-size picture blended in every frame,
    // and the segments go into the one buffer.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    replotTimer_->setSingleShot(true);
    connect(replotTimer_, &QTimer::timeout, this, [this] { replot(); });
    segmentTimer_->setSingleShot(true);
    connect(segmentTimer_, &QTimer::timeout, this, [this] { ShowNewSegments(); });
    // The frame about to be drawn holds every point there is. Counted before
    // it is drawn, not after: a replot may repaint the widget on its way, and
    // the points counted as not yet in the frame would then all be drawn
    // again as new segments, millions of them after a log is loaded.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        for (std::size_t i = 0; i < graphs_.size(); ++i)
            inFrame_[i] = onScreen_[i] = graphs_[i]->dataCount();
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
}

void LivePlot::AddLiveGraph(RibbonGraph* graph) {
    graphs_.push_back(graph);
    inFrame_.push_back(0);
    onScreen_.push_back(0);
}

void LivePlot::RequestReplot() {
    // The plot on the page not shown is drawn when its page comes up, not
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

void LivePlot::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    if (std::exchange(replotWhenShown_, false))
        replot(rpQueuedReplot);
}

void LivePlot::ScheduleNewSegments() {
    if (std::exchange(segmentsScheduled_, true) || batches_ > 0)
        return;
    ShowSegmentsWhenDue(false);
}

// New points reach the screen at most as often as whole frames do: now (a
// batch's end), once the run waits (no timer to wake up for), or when the
// limit allows.
void LivePlot::ShowSegmentsWhenDue(bool now) {
    const qint64 since = sinceSegments_.isValid() ? sinceSegments_.elapsed() : kMinReplotSpacingMs;
    if (since < kMinReplotSpacingMs)
        segmentTimer_->start(static_cast<int>(kMinReplotSpacingMs - since));
    else if (now)
        ShowNewSegments(true);
    else
        QMetaObject::invokeMethod(
            this, [this] { ShowNewSegments(); }, Qt::QueuedConnection);
}

bool LivePlot::UpdatePending() const {
    return segmentsScheduled_ || replotTimer_->isActive() || segmentTimer_->isActive() || mReplotQueued;
}

bool LivePlot::SegmentsDue() const {
    return !sinceSegments_.isValid() || sinceSegments_.elapsed() >= kMinReplotSpacingMs;
}

// True when the last frame still fits the axes, so segments can go over it.
bool LivePlot::FrameIsCurrent() const {
    return !replotTimer_->isActive() && !mReplotQueued && mPaintBuffers.size() == 1 &&
           !mPaintBuffers.first()->invalidated();
}

LivePlot::PointBatch::PointBatch(std::initializer_list<LivePlot*> plots) : plots_(plots) {
    for (LivePlot* plot : plots_)
        ++plot->batches_;
}

LivePlot::PointBatch::~PointBatch() {
    for (LivePlot* plot : plots_)
        if (--plot->batches_ == 0 && plot->segmentsScheduled_ && !plot->segmentTimer_->isActive())
            plot->ShowSegmentsWhenDue(true);
}

void LivePlot::ShowNewSegments(bool paintNow) {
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
    for (std::size_t i = 0; i < graphs_.size(); ++i) {
        const QCPGraph* graph = graphs_[i];
        const int count = graph->dataCount();
        many = many || count - inFrame_[i] > kSegmentsOverFrame;
        if (graph->visible() && count > onScreen_[i] && count >= 2) {
            const int pad = qCeil(graph->pen().widthF()) + 2;
            dirty |= PixelsFrom(*graph, onScreen_[i] - 1)
                         .boundingRect()
                         .toAlignedRect()
                         .adjusted(-pad, -pad, pad, pad);
        }
        onScreen_[i] = count;
    }
    if (many) {
        const QSharedPointer<QCPAbstractPaintBuffer>& frame = mPaintBuffers.first();
        std::unique_ptr<QCPPainter> painter(frame->startPainting());
        DrawSegments(*painter, rect());
        painter.reset();
        frame->donePainting();
        inFrame_ = onScreen_;
    }
    const QRect area = dirty & segmentClip_.boundingRect();
    if (paintNow)
        repaint(area);
    else
        update(area);
    sinceSegments_.start();
}

void LivePlot::DrawSegments(QCPPainter& painter, const QRect& area) const {
    // A paint of a few pixels well inside the plot is clipped enough already.
    if (!plotInside_.contains(area) || legendArea_.intersects(area))
        painter.setClipRegion(segmentClip_);
    for (std::size_t i = 0; i < graphs_.size(); ++i) {
        const RibbonGraph* graph = graphs_[i];
        const int from = std::max(inFrame_[i] - 1, 0);
        if (!graph->visible() || graph->dataCount() - from < 2)
            continue;
        painter.setAntialiasing(!notAntialiasedElements().testFlag(QCP::aePlottables) &&
                                (antialiasedElements().testFlag(QCP::aePlottables) || graph->antialiased()));
        // As the chart library draws curves on screen: a 1 px pen as a cosmetic one.
        QPen pen = graph->pen();
        if (qFuzzyCompare(pen.widthF(), 1.0))
            pen.setWidth(0);
        painter.setPen(pen);
        // Not across a gap: the first sample of a run that continues a log
        // of days ago starts a line of its own.
        for (const QPolygonF& stretch : LineStretches(graph->WithGaps(PixelsFrom(*graph, from))))
            painter.drawPolyline(stretch);
    }
}

void LivePlot::paintEvent(QPaintEvent* event) {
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

} // namespace vexilo::charts
