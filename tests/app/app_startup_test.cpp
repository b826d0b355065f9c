/*
 * Tests AppStartup and the RootView it builds against a running test backend. The launch argument
 * decides whether a window is a projector or the full application. The first screen follows the
 * stored session, and authentication changes never navigate. The update check runs once after the
 * first painted frame, and an unwritable settings folder is reported once. init gives each test a
 * fresh ScreenTestFixture and ManualTimerClock, with the login and access-check screens replaced
 * by labels whose objectName tells which page is current. cleanup resets them in the reverse order
 * of init.
 */
#include "app/app_services.h"
#include "app/app_startup.h"
#include "app/root_view.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_app.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_role.h"
#include "features/updates/data/update_preferences_store.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_auto_check_coordinator.h"
#include "features/updates/update_test_manifests.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/async/pending_result.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/screen_test_fixture.h"
#include "support/scripted_tls_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_environment.h"
#include "theme/app_theme_controller.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Navigator pages are compared by objectName against these two names.
const QString loginName = u"loginStandIn"_s;
const QString accessCheckName = u"accessCheckStandIn"_s;
// Only a projector definition carrying a state object takes the projector role. The tests show the
// stateless one below starting the full application.
const QString projectorWithState = uR"({"window_type":"honeycomb_projector","state":{}})"_s;
const QString projectorWithoutState = uR"({"window_type":"honeycomb_projector"})"_s;

// Each call builds a new label, so every page made here is a distinct widget with the given
// objectName.
QWidget *namedPage(const QString &name)
{
    auto *page = new QLabel(name);
    page->setObjectName(name);
    return page;
}

// A check whose reading of the update preferences fails: the one failure that reaches the root view.
QCoro::Task<> failingCheck()
{
    // Because co_return makes this a coroutine, the throw happens in the coroutine body. The error
    // is therefore carried by the returned task instead of escaping the update-check callback.
    throw std::runtime_error("the update preferences could not be read");
    co_return;
}

QCoro::Task<> nothingToDo()
{
    co_return;
}

// The automatic check, started once the test lets it: pages may change in between, as they do at start.
QCoro::Task<> checkWhenReleased(PendingResult<bool> released, UpdateAutoCheckCoordinator &coordinator,
                                QPointer<QWidget> context)
{
    // Holds the check until the test completes released, leaving a gap in which the test swaps
    // pages.
    co_await released;
    // The coordinator gets the widget RootView handed over; the test then asserts that its dialog
    // is parented to the window.
    co_await coordinator.run(context);
}

} // namespace

class AppStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aProjectorWindowNeverStartsTheApplication();
    void anyOtherWindowStartsTheFullApplication_data();
    void anyOtherWindowStartsTheFullApplication();
    void createdWindowsRunTheSameDecision_data();
    void createdWindowsRunTheSameDecision();
    void theFirstScreenFollowsTheStoredSession_data();
    void theFirstScreenFollowsTheStoredSession();
    void authenticationChangesNeverNavigate();
    void theUpdateCheckRunsOnceFourSecondsAfterTheFirstFrame();
    void noUpdateCheckOnceTheRootIsGoneOrHidden_data();
    void noUpdateCheckOnceTheRootIsGoneOrHidden();
    void aFailingUpdateCheckIsLoggedAndTheWindowCarriesOn();
    void pagesChangingDuringTheUpdateCheckKeepItsOffer();
    void aStartupGoneMidwayBuildsNoRoot();
    void theMainWindowTellsOnceThatTheSettingsCannotBeWritten_data();
    void theMainWindowTellsOnceThatTheSettingsCannotBeWritten();

private:
    void useStandIns(AppServices &services);
    RootView *startApplication(ScreenTestFixture &app);

    // One backend serves the whole test case; initTestCase reads it from the environment.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestFixture> m_app;
    // Startup and RootView get this clock, so the update-check delay passes only when a test
    // advances it.
    std::unique_ptr<ManualTimerClock> m_clock;
};

void AppStartupTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Every test needs the backend's url and key, so the whole case fails here when none is
    // running.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AppStartupTest::init()
{
    m_clock = std::make_unique<ManualTimerClock>();
    m_app = std::make_unique<ScreenTestFixture>();
    // The screen factories are replaced before any startup runs, because run builds the first
    // screen.
    useStandIns(m_app->services());
}

void AppStartupTest::cleanup()
{
    m_app.reset();
    m_clock.reset();
}

void AppStartupTest::useStandIns(AppServices &services)
{
    // The factories return plain labels named after loginName and accessCheckName, so no real
    // sign-in or access-check screen is built.
    services.sessionScreens().login = [] { return namedPage(loginName); };
    services.sessionScreens().accessCheck = [] { return namedPage(accessCheckName); };
}

RootView *AppStartupTest::startApplication(ScreenTestFixture &app)
{
    // Passes an empty projector hook: tests using this helper start the main window only.
    AppStartup startup(app.services(), *m_clock, {});
    // A default-constructed WindowDefinition stands for the main window.
    AppStartup::WindowQuery mainWindow = [] { return WindowDefinition{}; };
    QWidget *root = awaitTask(startup.run(std::move(mainWindow), m_backend->url(), m_backend->anonKey()));
    // qobject_cast yields null when run built no RootView; the caller takes ownership of the
    // result.
    return qobject_cast<RootView *>(root);
}

void AppStartupTest::aProjectorWindowNeverStartsTheApplication()
{
    AppServices &services = m_app->services();
    MultiWindowHost &host = services.windowHost();
    // The hook builds the projector root on the services' own window host.
    AppStartup startup(services, *m_clock,
                       [&host](const WindowDefinition &window) { return createHoneycombProjectorRoot(window, host); });
    AppStartup::WindowQuery projectorWindow = [] { return WindowDefinition{0, projectorWithState}; };

    std::unique_ptr<QWidget> root(
        awaitTask(startup.run(std::move(projectorWindow), m_backend->url(), m_backend->anonKey())));

    QVERIFY(qobject_cast<HoneycombProjectorApp *>(root.get()));
    // A projector root never starts the application: the backend's url stays empty and it sees no
    // auth event.
    QVERIFY(!startup.isApplicationStarted());
    QVERIFY(services.backend().url().isEmpty());
    QVERIFY(!services.backend().latestAuthEvent());
}

void AppStartupTest::anyOtherWindowStartsTheFullApplication_data()
{
    QTest::addColumn<QString>("launchArgument");
    QTest::addColumn<bool>("hookThrows");
    QTest::addColumn<bool>("queryThrows");

    QTest::newRow("the main window") << QString() << false << false;
    QTest::newRow("projector without a state") << projectorWithoutState << false << false;
    // Text that is not JSON is not a projector definition and starts the full application.
    QTest::newRow("not JSON") << u"{honeycomb"_s << false << false;
    // A throwing projector hook makes startup fall back to the full application rather than fail.
    QTest::newRow("the projector fails to start") << projectorWithState << true << false;
    // A window query that throws is treated like the main window.
    QTest::newRow("no window definition") << QString() << false << true;
}

void AppStartupTest::anyOtherWindowStartsTheFullApplication()
{
    QFETCH(QString, launchArgument);
    QFETCH(bool, hookThrows);
    QFETCH(bool, queryThrows);

    AppServices &services = m_app->services();
    MultiWindowHost &host = services.windowHost();
    AppStartup::ProjectorHook hook = [&host](const WindowDefinition &window) {
        return createHoneycombProjectorRoot(window, host);
    };
    if (hookThrows)
        hook = [](const WindowDefinition &) -> QWidget * { throw std::runtime_error("no projector today"); };
    AppStartup startup(services, *m_clock, hook);
    AppStartup::WindowQuery query = [launchArgument, queryThrows] {
        if (queryThrows)
            throw std::runtime_error("the host cannot say");
        return WindowDefinition{0, launchArgument};
    };

    // The unique_ptr takes the root, so it is deleted at the end of each data row.
    std::unique_ptr<QWidget> root(awaitTask(startup.run(std::move(query), m_backend->url(), m_backend->anonKey())));

    auto *view = qobject_cast<RootView *>(root.get());
    QVERIFY(view);
    QVERIFY(startup.isApplicationStarted());
    // Only the full start points the backend at the test server.
    QCOMPARE(services.backend().url(), m_backend->url());
    QCOMPARE(view->windowTitle(), u"زيلفورا"_s);
    // No session is stored, so the first page is the login label.
    QCOMPARE(view->navigator()->currentPage()->objectName(), loginName);
    // Nobody is signed in, so the sound settings carry no user.
    QVERIFY(!services.soundSettings().userId());
}

void AppStartupTest::createdWindowsRunTheSameDecision_data()
{
    QTest::addColumn<QString>("launchArgument");
    QTest::addColumn<bool>("projector");
    QTest::newRow("projector with a state") << projectorWithState << true;
    QTest::newRow("projector without a state") << projectorWithoutState << false;
}

void AppStartupTest::createdWindowsRunTheSameDecision()
{
    QFETCH(QString, launchArgument);
    QFETCH(bool, projector);

    AppServices &services = m_app->services();
    // Opens the services first, as they would be in a running application that later creates more
    // windows.
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
    MultiWindowHost &host = services.windowHost();
    AppStartup startup(services, *m_clock,
                       [&host](const WindowDefinition &window) { return createHoneycombProjectorRoot(window, host); });
    // Gives the host the same role decision that run uses, so created windows are judged by their
    // launch argument in the same way.
    host.setRoleDecision(startup.roleDecision());

    const WindowDefinition window = awaitTask(host.createWindow(launchArgument));

    QWidget *root = host.widget(window.id);
    QCOMPARE(qobject_cast<HoneycombProjectorApp *>(root) != nullptr, projector);
    QCOMPARE(qobject_cast<RootView *>(root) != nullptr, !projector);
    // createWindow builds the root but leaves it hidden.
    QVERIFY(!root->isVisible());
}

void AppStartupTest::theFirstScreenFollowsTheStoredSession_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("nobody remembered") << false;
    QTest::newRow("a session kept by the last run") << true;
}

void AppStartupTest::theFirstScreenFollowsTheStoredSession()
{
    QFETCH(bool, signedIn);

    TestUser user;
    if (signedIn) {
        // Creates a real user, then signs in through the first fixture so its session is stored
        // for the next run.
        user = awaitTask(m_backend->createUser());
        awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
        awaitTask(m_app->services().backend().signInWithPassword(user.email, user.password));
    }
    // nextStart gives a fixture over the same stored data, acting as the program's next run.
    std::unique_ptr<ScreenTestFixture> next = m_app->nextStart();
    // The new fixture needs its own screen factories before startup builds its first screen.
    useStandIns(next->services());

    std::unique_ptr<RootView> root(startApplication(*next));

    QVERIFY(root);
    // A remembered session opens on the access check, otherwise on login. Depth 1 means no other
    // page sits beneath it.
    QCOMPARE(root->navigator()->currentPage()->objectName(), signedIn ? accessCheckName : loginName);
    QCOMPARE(root->navigator()->depth(), 1);
    // The remembered user's sound settings are in place before the first screen.
    QCOMPARE(next->services().soundSettings().userId(), signedIn ? std::optional<QString>(user.id) : std::nullopt);
    // Loading must already be finished when run returns, not merely started.
    QVERIFY(!next->services().soundSettings().isLoading());
    root.reset();
}

void AppStartupTest::authenticationChangesNeverNavigate()
{
    const TestUser user = awaitTask(m_backend->createUser());
    AppServices &services = m_app->services();
    std::unique_ptr<RootView> root(startApplication(*m_app));
    // The app starts signed out, so this is the login page.
    QWidget *first = root->navigator()->currentPage();

    awaitTask(services.backend().signInWithPassword(user.email, user.password));
    // QTRY waits because the sound settings follow the sign-in asynchronously.
    QTRY_COMPARE(services.soundSettings().userId(), std::optional<QString>(user.id));
    // Signing in outside the UI must leave the current page untouched.
    QCOMPARE(root->navigator()->currentPage(), first);

    awaitTask(services.backend().signOut());
    QTRY_VERIFY(!services.soundSettings().userId());
    // Signing out returns the sound settings to their defaults as well as clearing the user.
    QCOMPARE(services.soundSettings().settings(), UserSoundSettings{});
    QCOMPARE(root->navigator()->currentPage(), first);
    QCOMPARE(root->navigator()->depth(), 1);
}

void AppStartupTest::theUpdateCheckRunsOnceFourSecondsAfterTheFirstFrame()
{
    std::unique_ptr<RootView> root(startApplication(*m_app));
    int runs = 0;
    QWidget *context = nullptr;
    // Replaces the check RootView would run with one that counts runs and records the widget it
    // was given.
    root->setUpdateCheck([&runs, &context](QWidget *page) {
        ++runs;
        context = page;
        return nothingToDo();
    });
    // The spy counts firstFramePainted emissions, to prove the signal fires only once despite
    // later repaints.
    QSignalSpy painted(root.get(), &RootView::firstFramePainted);
    root->resize(1366, 768);
    root->show();
    QTRY_VERIFY(root->hasPaintedFirstFrame());

    // One millisecond short of the delay nothing runs; the final millisecond starts it, so the
    // check waits exactly updateCheckDelay.
    m_clock->advance(RootView::updateCheckDelay - std::chrono::milliseconds(1));
    QCOMPARE(runs, 0);
    m_clock->advance(std::chrono::milliseconds(1));
    // QTRY lets queued events run before the count is read.
    QTRY_COMPARE(runs, 1);
    // Over the window, whatever page it shows.
    QCOMPARE(context, root.get());

    // A repaint plus a further minute must neither start a second check nor emit firstFramePainted
    // again.
    root->update();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    m_clock->advance(std::chrono::minutes(1));
    QCOMPARE(runs, 1);
    QCOMPARE(painted.count(), 1);
}

void AppStartupTest::noUpdateCheckOnceTheRootIsGoneOrHidden_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("destroyed") << true;
    QTest::newRow("hidden") << false;
}

void AppStartupTest::noUpdateCheckOnceTheRootIsGoneOrHidden()
{
    QFETCH(bool, destroyed);

    std::unique_ptr<RootView> root(startApplication(*m_app));
    int runs = 0;
    root->setUpdateCheck([&runs](QWidget *) {
        ++runs;
        return nothingToDo();
    });
    QSignalSpy painted(root.get(), &RootView::firstFramePainted);
    root->show();
    QTRY_VERIFY(root->hasPaintedFirstFrame());

    // Destroying or hiding the root after its first frame, but before the delay ends, must cancel
    // the pending check.
    if (destroyed)
        root.reset();
    else
        root->hide();
    // Twice the delay passes, and still no check has run.
    m_clock->advance(RootView::updateCheckDelay * 2);
    QCOMPARE(runs, 0);
}

void AppStartupTest::aFailingUpdateCheckIsLoggedAndTheWindowCarriesOn()
{
    std::unique_ptr<RootView> root(startApplication(*m_app));
    int runs = 0;
    root->setUpdateCheck([&runs](QWidget *) {
        ++runs;
        return failingCheck();
    });
    root->show();
    QTRY_VERIFY(root->hasPaintedFirstFrame());
    QWidget *const page = root->navigator()->currentPage();

    // Declares the expected warning; QTest fails the test if it is not emitted, and otherwise
    // keeps it from counting as unexpected output.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"background work of RootView failed: .*update preferences"_s));
    m_clock->advance(RootView::updateCheckDelay);
    QTRY_COMPARE(runs, 1);
    // After the check throws, the window keeps its page and stays shown.
    QCOMPARE(root->navigator()->currentPage(), page);
    QVERIFY(root->isVisible());
}

void AppStartupTest::pagesChangingDuringTheUpdateCheckKeepItsOffer()
{
    using namespace UpdateTestManifests;
    const QString manifestPath = u"/app-updates/latest.json"_s;
    ScriptedTlsServer server(TestEnvironment::fromProcess());
    QVERIFY2(server.isListening(), qPrintable(server.problem()));
    ManifestFields fields;
    // The manifest points its package at this server; the package itself is never served.
    fields.packageUrl = server.url(u"/app-updates/zelvora_62.zip"_s);
    fields.sha256 = sha256Hex("package");
    // Only the manifest path answers, so the request count below shows how many checks reached the
    // network.
    server.serve(manifestPath, ScriptedReply::ok(manifestText(fields)));

    AppServices &services = m_app->services();
    // The coordinator builds its UpdateService against this server's manifest URL and certificate
    // authorities.
    UpdateAutoCheckCoordinator coordinator(services.preferences(), services.updateDialogOpener(), [&server] {
        return std::make_unique<UpdateService>(server.url(u"/app-updates/latest.json"_s),
                                               server.certificateAuthorities());
    });
    QPointer<QWidget> dialogOwner;
    // Every dialog is recorded by its parent and rejected at once, so the test never blocks on a
    // modal dialog.
    m_app->dialogs().setDialogHandler([&](QDialog *dialog) {
        dialogOwner = dialog->parentWidget();
        return int(QDialog::Rejected);
    });

    std::unique_ptr<RootView> root(startApplication(*m_app));
    // The check waits on released, which the test completes only after it has changed pages.
    const PendingResult<bool> released;
    QPointer<QWidget> handedContext;
    root->setUpdateCheck([&](QWidget *context) {
        handedContext = context;
        return checkWhenReleased(released, coordinator, context);
    });
    root->resize(1366, 768);
    root->show();
    QTRY_VERIFY(root->hasPaintedFirstFrame());
    const QPointer<QWidget> firstPage = root->navigator()->currentPage();
    m_clock->advance(RootView::updateCheckDelay);
    // handedContext is set once RootView starts the check, which happens only after the delay.
    QTRY_VERIFY(handedContext);

    // The sign-in page hands over to another while the check runs.
    detach(root->navigator(), root->navigator()->replaceAll(namedPage(accessCheckName)));
    // The old page has been deleted, so its QPointer has turned null.
    QTRY_VERIFY(!firstPage);
    released.complete(true);
    // The offer dialog opens once, after the release, even though the page the check began on is
    // gone.
    QTRY_COMPARE(m_app->dialogs().openedDialogs(), 1);
    QTRY_VERIFY(!coordinator.isRunning());
    // The dialog is parented to the window, not to the page that vanished.
    QCOMPARE(dialogOwner.data(), root->window());
    QVERIFY(coordinator.hasShownDialog());
    // Exactly one manifest request.
    QCOMPARE(server.requestCount(manifestPath), 1);
    // The offer was shown, so it counts as the check of these 12 hours.
    QVERIFY(awaitTask(UpdatePreferencesStore(services.preferences()).lastCheckAt()).has_value());
}

void AppStartupTest::aStartupGoneMidwayBuildsNoRoot()
{
    // Heap-allocated so the test can destroy it while run is still suspended.
    auto startup = std::make_unique<AppStartup>(m_app->services(), *m_clock, AppStartup::ProjectorHook());
    AppStartup::WindowQuery mainWindow = [] { return WindowDefinition{}; };
    QCoro::Task<QWidget *> starting = startup->run(std::move(mainWindow), m_backend->url(), m_backend->anonKey());

    startup.reset(); // the program quits while its services start

    // Awaiting the task after its startup is gone must give null rather than a root.
    QVERIFY(!awaitTask(std::move(starting)));
}

void AppStartupTest::theMainWindowTellsOnceThatTheSettingsCannotBeWritten_data()
{
    QTest::addColumn<bool>("unwritableFromTheStart");
    // Start-up itself writes (the theme catalog's cache, the theme in force) before the window stands.
    QTest::newRow("met before the window") << true;
    // In this row the file becomes unwritable only after start, and the theme change below meets
    // the failure.
    QTest::newRow("met once the window stands") << false;
}

// Flows that are no save of the teacher's go on when the settings folder cannot be written; the main window says so
// once in the run, naming the folder, and the message stays until it is closed.
void AppStartupTest::theMainWindowTellsOnceThatTheSettingsCannotBeWritten()
{
    QFETCH(bool, unwritableFromTheStart);
    if (unwritableFromTheStart) {
        // A fixture whose preferences cannot be written from the very first write.
        m_app = std::make_unique<ScreenTestFixture>(nullptr, ScreenTestFixture::Preferences::unwritable);
        useStandIns(m_app->services());
    }
    AppServices &services = m_app->services();
    std::unique_ptr<RootView> root(startApplication(*m_app));
    QVERIFY(root);
    root->resize(1366, 768);
    root->show();
    AppMessageBar *bar = AppMessageBar::of(root.get());
    // In the from-the-start row, the notice names the blocker folder under the fixture folder.
    QString folder = m_app->folder() + u"/blocker"_s;
    if (!unwritableFromTheStart) {
        QCOMPARE(bar->text(), QString());
        // The settings file gives way to a folder of that name: nothing can write it now, not even root.
        const QString file = services.preferences().filePath();
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // Now the folder named in the notice is the fixture folder, which holds the directory at
        // the file's path.
        folder = m_app->folder();
        // Changing the theme writes the theme in force, which fails, yet the change itself still
        // takes effect.
        awaitTask(services.themeController().setUserThemeKey(u"green"_s));
        QCOMPARE(services.themeController().effectiveThemeKey(), u"green"_s);
    }

    // The message is compared exactly, with the folder path in native separators placed between
    // the two given characters.
    const QString told = u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:\n"_s + QChar(0x2066)
        + QDir::toNativeSeparators(folder) + QChar(0x2069);
    QTRY_COMPARE(bar->text(), told);
    // An error notice that stays until the user closes it.
    QCOMPARE(bar->kind(), AppMessageBar::Kind::error);
    QVERIFY(!bar->closesItself());
    // Screenshots are saved only when the environment variable names a folder, and only for the
    // from-the-start row.
    if (const QString grabs = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !grabs.isEmpty() && unwritableFromTheStart) {
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            root->resize(size);
            QVERIFY(QTest::qWaitForWindowExposed(root.get()));
            root->grab().save(grabs + u"/unwritable-settings-notice-%1.png"_s.arg(size.width()));
        }
    }
    // Clicking the close button clears the bar's text.
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QCOMPARE(bar->text(), QString());

    // Later failures of the run add nothing.
    awaitTask(services.themeController().setUserThemeKey(u"orange"_s));
    // A later failed write still changes the theme but adds no new notice.
    QCOMPARE(services.themeController().effectiveThemeKey(), u"orange"_s);
    QCOMPARE(bar->text(), QString());
    // take() finds no pending notice after the later failure, so nothing queues a second message
    // for this run.
    QVERIFY(!services.preferences().writeNotice().take());
}

QTEST_MAIN(AppStartupTest)
#include "app_startup_test.moc"
