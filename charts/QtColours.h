#pragma once

#include "ChartColours.h"

#include <QColor>

// The charts' shared colours as Qt takes them.
inline QColor ToQColor(vexilo::Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}
