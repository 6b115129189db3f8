// Widget tests build their windows offscreen unless told otherwise, and run
// inside the program's own application object so its error display is live.
// A failure that reaches its last resort fails the test it happened in: each
// handler is meant to catch its own.
#include "ErrorDisplay.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using namespace vexilo::app;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VexiloApplication app(argc, argv);
    SetEscapeWatch([](const QString& text) {
        ADD_FAILURE() << "a failure escaped its handler and reached the application: " << text.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
