#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The plain message box: the text and an OK button. Tests replace the box
// with a sink so they can see what the user would have been shown.
using MessageSink = std::function<void(const QString&)>;
void ShowMessage(const QString& text);
MessageSink SetMessageSink(MessageSink sink); // returns the previous sink

// Shows the message of whatever escaped a handler or start-up.
void ShowException(std::exception_ptr error);

// Handlers do not catch their failures: the one place that does is here,
// around every event delivery, so the program reports them and carries on.
class VexiloApplication : public QApplication {
public:
    VexiloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
