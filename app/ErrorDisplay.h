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
void ShowException(const std::exception_ptr& error);

// Each handler that can fail catches its failure and shows it. This is the
// last resort for anything that escapes one all the same: it is reported
// and the program carries on.
class VexiloApplication : public QApplication {
public:
    VexiloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
