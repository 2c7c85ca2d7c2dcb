// The program entry: takes no arguments, runs the main window until it is closed.
#include "app/application.h"
#include "app/tamrix.h"

#include <QIcon>

int main(int argc, char** argv) {
    Q_INIT_RESOURCE(icons);
    TApplication app(argc, argv);
    TApplication::setApplicationName("Tamrix");
    TApplication::setApplicationDisplayName("Tamrix");
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QString(":/icons/pellmora-%1.png").arg(size));
    TApplication::setWindowIcon(icon);
    TFTamrix FTamrix;
    FTamrix.show();
    return TApplication::exec();
}
