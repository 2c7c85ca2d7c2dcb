// The program entry: takes no arguments, runs the main window until it is closed.
#include "ui/qt/application.h"
#include "ui/qt/tamrix.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TApplication::setApplicationName("Tamrix");
    TApplication::setApplicationDisplayName("Tamrix");
    TFTamrix FTamrix;
    FTamrix.show();
    return TApplication::exec();
}
