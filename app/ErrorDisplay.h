#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace vexilo::app {

// The plain message box: the text and an OK button. Tests replace the box
// with a sink so they can see what the user would have been shown.
using MessageSink = std::function<void(const QString&)>;
void ShowMessage(const QString& text);
MessageSink SetMessageSink(MessageSink sink); // returns the previous sink

// The text the user is shown for a failure. An exception that carries no
// text of its own gets one that says so.
QString ExceptionText(const std::exception_ptr& error);

// Shows the message of a failure a handler caught, or of start-up's.
void ShowException(const std::exception_ptr& error);

// Told of each failure that reached the last resort below, after it is shown.
// Every handler catches its own, so one that gets here is a handler's fault:
// the widget tests make it fail the test that caused it.
using EscapeWatch = std::function<void(const QString& text)>;
EscapeWatch SetEscapeWatch(EscapeWatch watch); // returns the previous watch

// The last resort: runs deliver and returns its result; whatever it throws
// is shown and the watch told, and false is returned as for an event that
// was not handled, so the program carries on.
void ShowEscape(const std::exception_ptr& error);
template <typename Deliver> bool DeliverShowingEscapes(Deliver&& deliver) {
    try {
        return deliver();
    } catch (...) {
        ShowEscape(std::current_exception());
        return false;
    }
}

// The application object: every event is delivered through the last resort.
class VexiloApplication : public QApplication {
public:
    VexiloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vexilo::app
