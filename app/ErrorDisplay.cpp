/*
 * Routes every message the user sees either to a replaceable sink or, when none is set, to a modal
 * message box. It also turns an exception_ptr into display text. The sink and the escape watch
 * live in function-local statics, so ShowMessage and ShowEscape read whatever was set last.
 * VexiloApplication::notify sends each event through DeliverShowingEscapes, so a throw from any
 * handler ends in ShowEscape rather than leaving the event loop.
 */
#include "ErrorDisplay.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace vexilo::app {

namespace {

// Built on first call, so setting a sink early works whatever order other files' statics are made
// in.
MessageSink& CurrentSink() {
    static MessageSink sink;
    return sink;
}

EscapeWatch& CurrentWatch() {
    static EscapeWatch watch;
    return watch;
}

} // namespace

void ShowMessage(const QString& text) {
    if (CurrentSink()) {
        CurrentSink()(text);
        return;
    }
    // The box gets no parent when activeWindow() returns null.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

MessageSink SetMessageSink(MessageSink sink) {
    // The old sink is handed back so a test can put it back when it ends.
    return std::exchange(CurrentSink(), std::move(sink));
}

QString ExceptionText(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // trimmed() makes a message of only spaces count as empty, so it gets the fallback text
        // below.
        text = QString::fromLocal8Bit(e.what()).trimmed();
    } catch (...) { // not one of ours nor the library's: it has no text
    }
    return text.isEmpty() ? QStringLiteral("Непредвиденная ошибка: сбой без описания.") : text;
}

void ShowException(const std::exception_ptr& error) {
    ShowMessage(ExceptionText(error));
}

EscapeWatch SetEscapeWatch(EscapeWatch watch) {
    return std::exchange(CurrentWatch(), std::move(watch));
}

void ShowEscape(const std::exception_ptr& error) {
    const QString text = ExceptionText(error);
    ShowMessage(text);
    // The watch runs only once the message is shown, that is after a box's exec() has returned.
    if (CurrentWatch())
        CurrentWatch()(text);
}

VexiloApplication::VexiloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexiloApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverShowingEscapes([&] { return QApplication::notify(receiver, event); });
}

} // namespace vexilo::app
