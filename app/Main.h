#pragma once

#include "ChartToolbar.h"
#include "FileNameEdit.h"
#include "TimeChart.h"
#include "WebLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class TForm1;
}

namespace vexilo::app {

using charts::ChartToolbar;
using charts::LineSeries;
using charts::TimeChart;

// The main window. Every control keeps its designed name; each handler is
// named after its control and event.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The components as Main.ui places them.
    QFrame* sPanel1;
    QLabel *sLabel1, *sLabel2, *sLabel3;
    QComboBox* ProcessesBox;
    QToolButton* UpdatePListButton;
    FileNameEdit* fne;
    QSpinBox* Spin1;
    QCheckBox* sCheckBox1;
    QToolButton* ActionButton;
    QToolButton* ClearButton;
    WebLabel* sWebLabel1;
    QTabWidget* sPageControl1;
    QWidget *sTabSheet1, *sTabSheet2;
    TimeChart *Chart1, *Chart2;
    ChartToolbar *tcomm, *tcomm2;
    // ...and those made in code.
    QTimer* Timer1;
    QList<QPixmap> imgList1;           // image 0: the axis-reset picture
    LineSeries* Series1 = nullptr;     // Chart1: current memory, KiB
    LineSeries* Series2 = nullptr;     // Chart1: peak memory, KiB
    LineSeries* LineSeries3 = nullptr; // Chart2: system CPU load, %

public slots:
    void UpdatePListButtonClick();
    void ActionButtonClick();
    void Timer1Timer();
    void fneChange();
    void ClearButtonClick();
    void sCheckBox1Click();
    void AutoAxis();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A log dropped anywhere on the window goes into fne, as if browsed for.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::unique_ptr<Ui::TForm1> ui_;

    // Each handler that can fail shows its failure itself; these do its work.
    void SetUpCharts();
    void FillProcessList();
    void RunMonitoring();
    void LoadNamedLog();
};

} // namespace vexilo::app
