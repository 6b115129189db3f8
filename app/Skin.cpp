#include "Skin.h"

#include <QApplication>
#include <QFile>

void ApplySkin(QApplication& app) {
    // One look on every desktop; the sheet below only recolours it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFile sheet(QStringLiteral(":/skin/vexilo.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
