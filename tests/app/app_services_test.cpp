/*
 * Checks that AppServices builds its process-wide objects over one preferences file, and that what
 * they store survives destruction and a fresh start. init gives each test a new temporary folder.
 * makeServices builds services over preferences.ini in that folder with a fresh in-memory secure
 * store each time. Two services built in one test therefore share the preferences file but not the
 * secure store.
 */
#include "app/app_services.h"

#include "core/auth/auth_diagnostics_store.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "platform/async/timer_clock.h"
#include "platform/preferences/preferences_store.h"
#include "platform/windows/multi_window_host.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "support/test_await.h"
#include "theme/app_theme_controller.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed user id, so the second start in the destruction test can ask for the same user's stored
// sound settings.
const QString teacherId = u"7b0c6f2e-2d4a-4f7e-9a51-3c8d2e1f0a11"_s;

} // namespace

class AppServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void buildsTheProcessObjectsOverOnePreferencesFileAndOneThemeController();
    void destructionIsCleanAndTheNextStartSeesWhatWasStored();

private:
    std::unique_ptr<AppServices> makeServices(QObject *parent = nullptr) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void AppServicesTest::init()
{
    // A fresh folder per test keeps one test's stored preferences out of the next.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

std::unique_ptr<AppServices> AppServicesTest::makeServices(QObject *parent) const
{
    return std::make_unique<AppServices>(m_folder->filePath(u"preferences.ini"_s),
                                         std::make_unique<InMemorySecureStore>(), parent);
}

void AppServicesTest::buildsTheProcessObjectsOverOnePreferencesFileAndOneThemeController()
{
    const std::unique_ptr<AppServices> services = makeServices();
    QCOMPARE(services->preferences().filePath(), m_folder->filePath(u"preferences.ini"_s));
    // No administrator settings have been applied yet, so the controller reports the "purple"
    // default.
    QCOMPARE(services->themeController().effectiveThemeKey(), u"purple"_s);
    QVERIFY(!services->soundSettings().userId());
    QCOMPARE(services->soundSettings().settings(), UserSoundSettings{});
    QVERIFY(!services->adminVisualSettings().boundaryDueAt());
    // The games run on Qt's timers and play through Qt Multimedia unless a test puts its own in.
    QVERIFY(dynamic_cast<SystemTimerClock *>(&services->timerClock()));
    QVERIFY(services->audioPlayers());
    QCOMPARE(services->windowHost().currentWindow().id, MultiWindowHost::mainWindowId);

    // The visual settings steer the services' own theme controller.
    QSignalSpy themeChanged(&services->themeController(), &AppThemeController::changed);
    AdminVisualSettings settings;
    settings.defaultThemeKey = u"blue"_s;
    settings.defaultThemeColorHex = u"#2563EB"_s;
    // Applying the visual settings must reach this same controller instance, not a separate one.
    services->adminVisualSettings().apply(settings);
    QCOMPARE(services->themeController().effectiveThemeKey(), u"blue"_s);
    // One apply that changes the default theme emits changed exactly once.
    QCOMPARE(themeChanged.count(), 1);

    // The diagnostics write to the same preferences file.
    awaitTask(services->authDiagnostics().recordSuccessfulLogin());
    // load reads back what recordSuccessfulLogin wrote: a success time and no error code.
    const AuthDiagnosticSnapshot snapshot = awaitTask(services->authDiagnostics().load());
    QVERIFY(snapshot.lastSuccessAt);
    QVERIFY(!snapshot.lastCode);
}

void AppServicesTest::destructionIsCleanAndTheNextStartSeesWhatWasStored()
{
    UserSoundSettings quiet;
    quiet.enabled = false;
    quiet.timerVolume = 0.5;
    auto owner = std::make_unique<QObject>();
    // release leaves ownership with the QObject parent alone, so owner.reset() below is what
    // deletes the services.
    AppServices *services = makeServices(owner.get()).release();
    // The spy proves the services were really destroyed before the next start reads the file.
    QSignalSpy destroyed(services, &QObject::destroyed);
    awaitTask(services->soundSettings().setUser(teacherId));
    awaitTask(services->soundSettings().update(quiet));
    awaitTask(services->authDiagnostics().recordError(u"invalid_credentials"_s, u"Invalid login credentials"_s,
                                                      u"sign_in"_s));
    // The owner deletes the services with everything they hold.
    owner.reset();
    QCOMPARE(destroyed.count(), 1);

    // A second services object over the same file, built after the first is gone, must see the
    // sound settings and the recorded error once the same user is set.
    const std::unique_ptr<AppServices> next = makeServices();
    awaitTask(next->soundSettings().setUser(teacherId));
    // Sound settings are keyed by user, so they appear only after setUser with the same id.
    QCOMPARE(next->soundSettings().settings(), quiet);
    const AuthDiagnosticSnapshot snapshot = awaitTask(next->authDiagnostics().load());
    QCOMPARE(snapshot.lastCode, u"invalid_credentials"_s);
    QCOMPARE(snapshot.lastOperation, u"sign_in"_s);
}

QTEST_MAIN(AppServicesTest)
#include "app_services_test.moc"
