#include "app/app_services.h"
#include "theme/app_theme_transition.h"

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
    // Installs the application's style and font, and keeps the palette on the theme in force.
    AppThemeTransition theme(services.themeController());
    QMainWindow window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.setWindowTitle(u"زيلفورا"_s);
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
