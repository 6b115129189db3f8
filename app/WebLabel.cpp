/*
 * Makes a label with a pointing-hand cursor that, on a left-button release inside itself, opens
 * url_ with the desktop's handler and emits linkOpened.
 */
#include "WebLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace vexilo::app {

WebLabel::WebLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void WebLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged outside the label before release opens nothing. The base class gets the
    // event either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && url_.isValid()) {
        QDesktopServices::openUrl(url_);
        emit linkOpened(url_);
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace vexilo::app
