/*
 * Starts the program by setting the locale, direction and translations, then building the shared
 * services and window host. It then installs the session screens and the host's role decision.
 * Once the event loop runs, it awaits the start-up and shows the resulting root as the main
 * window. A failed or abandoned start shows an error box and ends the loop with exit code 1.
 */
#include "app/app_services.h"
#include "app/app_startup.h"
#include "app/page_wiring.h"
#include "app/qt_translations.h"
#include "build_settings.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"
#include "platform/async/detach.h"
#include "platform/errors/failure_text.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/app_text_direction.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> launch(AppStartup &startup, MultiWindowHost &host)
{
    const QString sentence = u"تعذر تشغيل البرنامج"_s;
    QWidget *root = nullptr;
    QString failure = sentence;
    AppStartup::WindowQuery currentWindow = [&host] { return host.currentWindow(); };
    try {
        QCoro::Task<QWidget *> starting = startup.run(std::move(currentWindow),
                                                      QUrl(QString::fromUtf8(BuildSettings::backendUrl)),
                                                      QString::fromUtf8(BuildSettings::publishableKey));
        root = co_await std::move(starting);
    } catch (const std::exception &error) {
        failure = failureText(sentence, error);
    }
    // A null root means either a step threw or the start-up stopped midway after its object was
    // destroyed; both cases show the message and quit.
    if (!root) {
        QMessageBox box(QMessageBox::Critical, u"زيلفورا"_s, failure);
        box.setTextFormat(Qt::PlainText);
        box.setLayoutDirection(Qt::RightToLeft);
        box.exec();
        QCoreApplication::exit(1);
        co_return;
    }
    host.setMainWindow(root);
    // On a small screen (a 1366x768 classroom laptop) the preferred size would run past the screen's edge; the
    // room left for the title bar is a guess, as the frame is not known before the window is shown.
    QSize size(1280, 800);
    // For example, an available area of 1366x728 less 40 gives 1366x688, so the window opens at
    // 1280x688.
    if (const QScreen *screen = root->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(0, 40));
    root->resize(size);
    root->show();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Number and date formatting follow US English while the layout stays right-to-left.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setApplicationName(u"Zelvora"_s);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    installQtArabicTranslations(application);
    AppInputConventions::install(application);

    AppServices services;
    MultiWindowHost &host = services.windowHost();
    AppStartup startup(services, services.timerClock(),
                       [&host](const WindowDefinition &window) { return createHoneycombProjectorRoot(window, host); });
    // Both must be in place before launch runs, since the first screens and any later windows are
    // built from them.
    installSessionScreens(services);
    host.setRoleDecision(startup.roleDecision());

    // Inside the event loop, so that a failed start can end it.
    QTimer::singleShot(0, &application,
                       [&application, &startup, &host] { detach(&application, launch(startup, host)); });
    return application.exec();
}
