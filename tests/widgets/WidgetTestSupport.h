#pragma once

#include "ErrorDisplay.h"

#include <QStringList>
#include <QTest>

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

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace testing_support
