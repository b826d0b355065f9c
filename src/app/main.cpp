#include "app/app_services.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setApplicationName(u"Zelvora"_s);
    QApplication::setLayoutDirection(Qt::RightToLeft);

    AppServices services;
    QMainWindow window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.setWindowTitle(u"زيلفورا"_s);
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
