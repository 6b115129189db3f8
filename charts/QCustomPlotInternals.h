#pragma once

// QCustomPlot, and the list of every use the charts make of its protected
// internals, as they are in QCustomPlot 2.1 (checked below, and by CMake when
// it finds the library). Before moving to another version, check each one
// against that version's source:
//  - LivePlot::paintEvent repeats QCustomPlot::paintEvent's own steps (fill
//    mViewport with mBackgroundBrush, drawBackground, draw each buffer of
//    mPaintBuffers) and paints the segments after them;
//  - LivePlot's frame is current while no replot is queued (mReplotQueued)
//    and the one paint buffer (mPaintBuffers, one as the overlay layer is
//    logical) is not invalidated; segments are painted into that buffer
//    with QCPAbstractPaintBuffer::startPainting and donePainting;
//  - RibbonGraph overrides QCPGraph::drawLinePlot (given the line's pixel
//    points) to break the line at gaps, and calls QCPGraph::getLines for
//    the same thinned-out points in the 3D view;
//  - CheckableLegendItem narrows mRect around QCPPlottableLegendItem::draw,
//    so the library draws the series' name right of the check box.
// The rest is public API and the virtual drawing hooks the library offers
// to subclasses (draw, clipRect, applyDefaultAntialiasingHint,
// minimumOuterSizeHint, selectTest).
#include <qcustomplot.h>

namespace vexilo::charts {

static_assert(QCUSTOMPLOT_VERSION >= 0x020100 && QCUSTOMPLOT_VERSION < 0x020200,
              "the charts rely on internals of QCustomPlot 2.1: check each one listed in "
              "QCustomPlotInternals.h against this version, then change this check");

} // namespace vexilo::charts
