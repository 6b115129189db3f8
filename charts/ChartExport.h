#pragma once

#include <QString>

class QCustomPlot;
class QPrinter;

namespace vexilo::charts {

// Writes the chart as PNG, JPEG, BMP or PDF, chosen by the file's extension
// (PNG when it has none of those). False when the file cannot be written.
bool SaveChart(QCustomPlot* chart, const QString& path);
void CopyChart(QCustomPlot* chart);                     // as an image, to the clipboard
void PrintChart(QCustomPlot* chart, QPrinter& printer); // as vectors, scaled to the page

} // namespace vexilo::charts
