#include "ErrorDisplay.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace {

MessageSink& CurrentSink() {
    static MessageSink sink;
    return sink;
}

} // namespace

void ShowMessage(const QString& text) {
    if (CurrentSink()) {
        CurrentSink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

MessageSink SetMessageSink(MessageSink sink) {
    return std::exchange(CurrentSink(), std::move(sink));
}

void ShowException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowMessage(QString()); // not ours: shown with an empty message
    }
}

VexiloApplication::VexiloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexiloApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}
