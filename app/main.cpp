#include "Main.h"

#include "ErrorDisplay.h"
#include "Skin.h"

#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    vexilo::app::VexiloApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexilo"));
    try {
        vexilo::app::ApplySkin(app);
        vexilo::app::TForm1 Form1;
        Form1.show();
        return QApplication::exec();
    } catch (...) {
        vexilo::app::ShowException(std::current_exception());
        return EXIT_FAILURE; // the window could not be made: a failure to whoever started it
    }
}
