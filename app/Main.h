#pragma once

#include "ui_Main.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class LineSeries;
class QTimer;

// The main window. Every control keeps its designed name; each handler is
// named after its control and event.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QTimer* Timer1;
    QList<QPixmap> imgList1; // image 0: the axis-reset picture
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
    // Each handler that can fail shows its failure itself; these do its work.
    void SetUpCharts();
    void FillProcessList();
    void RunMonitoring();
    void LoadNamedLog();
};
