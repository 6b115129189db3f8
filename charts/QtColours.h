#pragma once

#include "ChartColours.h"

#include <QColor>

namespace vexilo::charts {

// The charts' shared colours as Qt takes them.
inline QColor ToQColor(chartrules::Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace vexilo::charts
