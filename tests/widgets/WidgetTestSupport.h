#pragma once

#include "ErrorDisplay.h"

#include <QImage>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

namespace testing_support {

using vexilo::app::MessageSink;
using vexilo::app::SetMessageSink;

// Collects what would have gone to message boxes, for the life of the object.
class MessageCatcher {
public:
    MessageCatcher() : previous_(SetMessageSink([this](const QString& text) { messages.append(text); })) {}
    ~MessageCatcher() { SetMessageSink(previous_); }
    QStringList messages;

private:
    MessageSink previous_;
};

// Runs action once condition holds. Checked every few milliseconds from the
// event loop, which during a run is the run's own wait.
inline void When(std::function<bool()> condition, std::function<void()> action) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout,
                     [poll, condition = std::move(condition), action = std::move(action)] {
                         if (!condition())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         action();
                     });
    poll->start();
}

// The pixels of an area of a picture near a colour, as a line of that colour
// draws them, outside the area left out.
inline int Ink(const QImage& image, const QColor& colour, const QRect& area, const QRect& leftOut = {}) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                 std::abs(c.blue() - colour.blue());
            ink += distance < 60 && !leftOut.contains(x, y);
        }
    return ink;
}

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace testing_support
