#include "Skin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QStyleHints>

namespace vexilo::app {

void ApplySkin(QApplication& app) {
    // One look on every desktop; the sheet below only recolours it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The sheet's Liberation Sans is drawn to Arial's metrics: where it is
    // missing (Windows), Arial keeps every caption the size the design has.
    QFont::insertSubstitution(QStringLiteral("Liberation Sans"), QStringLiteral("Arial"));
    QFile sheet(QStringLiteral(":/skin/vexilo.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // A caret that does not blink: a blinking one repaints the window twice a
    // second, idle or not, and on a real display that costs more CPU than a
    // sample a second does.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

} // namespace vexilo::app
