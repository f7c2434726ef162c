#include "Service/UtilitiesSrv/UT_String.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    std::fprintf(stderr, "Celvane starting\n");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Celvane");
    QCoreApplication::setApplicationName("Celvane");

    QMainWindow window;
    window.setWindowTitle(UT_String("Celvane").ToQString());
    window.setCentralWidget(new QLabel(UT_String("Celvane").ToQString()));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
