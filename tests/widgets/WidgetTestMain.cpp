// Widget tests build their windows offscreen unless told otherwise, and run
// inside the program's own application object so its error display is live.
#include "ErrorDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    VexiloApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
