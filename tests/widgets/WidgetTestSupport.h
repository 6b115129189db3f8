#pragma once

#include "ErrorDisplay.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testing_support {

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

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace testing_support
