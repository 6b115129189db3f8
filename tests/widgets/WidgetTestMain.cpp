// Widget tests build their windows offscreen unless told otherwise, and run
// inside the program's own application object so its error display is live.
#include "ErrorDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Under the sanitizers, leaks are checked by the plain C++ tests only: Qt
// keeps caches for the life of the process, and a handler's failure
// unwinding through Qt's event delivery (caught in notify, by design) leaves
// a few of Qt's temporaries behind. Read by the sanitizer runtime alone.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    VexiloApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
