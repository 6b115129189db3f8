#pragma once

#include <QIcon>
#include <QPixmap>

namespace vexilo::app {

// Pictures of our own, drawn in code so the program needs no image plugins.
QPixmap AxisResetPicture(); // 22 x 22: image 0 of imgList1
QIcon RefreshGlyph();

} // namespace vexilo::app
