#pragma once

#include <QFrame>

#include <array>
#include <exception>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace vexilo::charts {

class TimeChart;

// The vertical tool bar beside a chart: mouse modes, axis reset, print, copy
// and save, and a label with the values under the mouse while dragging.
class ChartToolbar : public QFrame {
    Q_OBJECT
public:
    enum Button { Normal, Rotate, Move, Zoom, Depth, Toggle3D, AxisReset, Print, Copy, Save, ButtonCount };

    explicit ChartToolbar(QWidget* parent = nullptr);

    void SetChart(TimeChart* chart);
    TimeChart* chart() const { return chart_; }
    QToolButton* button(Button which) const { return buttons_[which]; }
    QLabel* valuesLabel() const { return values_; }

signals:
    // What Print, Copy or Save failed with, for the window to show.
    void failed(std::exception_ptr error);

private:
    // Runs a button's work; a failure is reported, never thrown on.
    template <typename Work> void ReportingFailure(Work&& work) {
        try {
            work();
        } catch (...) {
            emit failed(std::current_exception());
        }
    }
    void AddButton(Button which, const QString& name, const QString& glyph, const QString& hint);
    void ModeChosen(int id);
    void PrintClicked();
    void SaveClicked();

    std::array<QToolButton*, ButtonCount> buttons_{};
    QButtonGroup* modes_;
    QLabel* values_;
    TimeChart* chart_ = nullptr;
};

} // namespace vexilo::charts
