#include "Main.h"

#include "ErrorDisplay.h"
#include "Skin.h"

#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    VexiloApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexilo"));
    try {
        ApplySkin(app);
        TForm1 Form1;
        Form1.show();
        return QApplication::exec();
    } catch (...) {
        ShowException(std::current_exception());
        return EXIT_FAILURE; // the window could not be made: a failure to whoever started it
    }
}
