#pragma once

#include "ui_Main.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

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

public slots:
    void UpdatePListButtonClick();
    void Timer1Timer();
    void fneChange();

private:
    void SetUpCharts();
};
