#include "LogLoading.h"

#include "LogFileReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace vexilo::app {

namespace {
constexpr int kShowAfterMs = 500;
constexpr int kSteps = 1000;
} // namespace

std::optional<charts::LogPoints> LoadLogWithProgress(const std::string& path, QWidget* parent) {
    charts::LogPoints log;
    samplelog::LogFileReader reader(path, log);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    while (reader.Step()) {
        if (!progress && clock.elapsed() >= kShowAfterMs) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Загрузка журнала…"),
                                                         QStringLiteral("Отмена"), 0, kSteps, parent);
            progress->setObjectName(QStringLiteral("logProgress"));
            progress->setWindowTitle(QStringLiteral("Загрузка журнала"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
        }
        if (progress) {
            // A window-modal dialog handles events in setValue, so the window
            // repaints and the Cancel button works; but only when the value
            // changes, and a step can end with none.
            const int value = static_cast<int>(reader.Progress() * kSteps);
            if (value != progress->value())
                progress->setValue(value);
            else
                QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return std::nullopt;
        }
    }
    return log;
}

} // namespace vexilo::app
