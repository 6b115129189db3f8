/*
 * Saves a chart in the file format chosen by the path's suffix, copies it to the clipboard as a
 * pixmap, or prints it scaled to fit the printer's page.
 */
#include "ChartExport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <qcustomplot.h>

namespace vexilo::charts {

bool SaveChart(QCustomPlot* chart, const QString& path) {
    // The suffix is compared in lower case, so "Chart.PDF" also saves as a PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return chart->savePdf(path);
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return chart->saveJpg(path);
    if (suffix == QLatin1String("bmp"))
        return chart->saveBmp(path);
    // Any other suffix, including none at all, saves as PNG.
    return chart->savePng(path);
}

void CopyChart(QCustomPlot* chart) {
    QGuiApplication::clipboard()->setPixmap(chart->toPixmap());
}

void PrintChart(QCustomPlot* chart, QPrinter& printer) {
    QCPPainter painter(&printer);
    // Vectorized mode prints the chart as vector drawing at the printer's resolution, not as a
    // scaled bitmap.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller of the two ratios fits the whole chart on the page and keeps its aspect ratio.
    // For example, a 1000 by 700 page and a 774 by 373 chart give min(1.29, 1.88) = 1.29.
    const double scale = std::min(page.width() / chart->width(), page.height() / chart->height());
    painter.scale(scale, scale);
    chart->toPainter(&painter, chart->width(), chart->height());
}

} // namespace vexilo::charts
