#pragma once

#include "Paging.h"

#include <qcustomplot.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

class LineSeries;
class PageNavigator;

// A chart of values against wall-clock time, with a legend whose check boxes
// show and hide its series, and optional paging.
class TimeChart : public QCustomPlot {
    Q_OBJECT
public:
    enum class MouseMode { Normal, Move, Zoom };

    explicit TimeChart(QWidget* parent = nullptr);
    ~TimeChart() override;

    LineSeries* AddLineSeries(const QString& title, const QPen& pen, bool active);
    const std::vector<std::unique_ptr<LineSeries>>& Series() const { return series_; }

    // 0 shows every point; otherwise pages of that many points.
    void SetMaxPointsPerPage(std::size_t points);
    const Paging& paging() const { return paging_; }
    void SetPage(std::size_t page);
    PageNavigator* pageNavigator() const { return navigator_; }

    // Both axes follow the data again after the user zoomed or moved them.
    void AutoAxis();
    bool FollowsData() const { return followsData_; }

    void SetMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mouseMode_; }

    // Called by the series whenever their points or visibility change.
    void SeriesChanged();

signals:
    // The X/Y under the mouse while the user drags on the plot.
    void dragValues(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetUpLook();
    void FitAxes();
    void FitRange(std::size_t first, std::size_t last);
    void SetRanges(const QCPRange& keys, const QCPRange& values);
    void PlaceNavigator();
    void RequestReplot();
    void ToggleSeries(QCPAbstractLegendItem* item);

    std::vector<std::unique_ptr<LineSeries>> series_;
    Paging paging_;
    PageNavigator* navigator_;
    MouseMode mouseMode_ = MouseMode::Normal;
    bool followsData_ = true;
    bool settingRange_ = false;
    bool replotWhenShown_ = false;
    QTimer* replotTimer_;
    QElapsedTimer sinceReplot_;
};
