/*
 * Exercises AdminVisualSettingsRepository, which takes visual settings, applies their theme,
 * occasion and login background to an AppThemeController, and caches them in preferences and a
 * cache folder. Program bundles a client, its controller and its repository, with the repository's
 * clock set to a time the test can move. Slots change `now` and call wakeBoundaryTimer instead of
 * waiting for real time, then read the due time and interval of the next boundary. Some programs
 * are offline, built on a client whose backend address refuses connections. Others use the live
 * backend, and cleanup puts the shared global settings row back after every slot.
 */
#include "features/admin/data/admin_visual_settings_repository.h"

#include "features/admin/data/admin_visual_settings_row.h"
#include "platform/backend/backend_errors.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/trickling_server.h"
#include "theme/app_theme_controller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Preference keys the repository writes; slots seed or read them directly to check the cache.
const QString settingsCacheKey = u"admin_visual_settings_cache_v1"_s;
const QString cachedStoragePathKey = u"admin_visual_settings_cached_storage_path_v1"_s;
const QString cachedImagePathKey = u"admin_visual_settings_cached_image_path_v1"_s;
// The same colour as the "#C0262D" that occasionBetween sets for the occasion theme.
const QColor occasionColor(0xC0, 0x26, 0x2D);

// A tiny picture: what the bytes are does not matter to the cache, only that they arrive whole.
const QByteArray pictureBytes = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// Answers every request with 200 and a body larger than the download may keep, announcing its length or not.
class OversizedBodyServer : public QTcpServer
{
public:
    // Listens on a free local port (port 0) and serves every connection the same way, whatever the
    // request asks for.
    OversizedBodyServer(qint64 bodyBytes, bool announceLength)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this, bodyBytes, announceLength] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The request is read and thrown away; the reply is written as soon as any request
                // bytes arrive.
                connect(socket, &QTcpSocket::readyRead, socket, [socket, bodyBytes, announceLength] {
                    socket->readAll();
                    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
                    // Without Content-Length the client cannot know the size in advance and has to
                    // count bytes as they arrive to enforce its limit.
                    if (announceLength)
                        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
                    socket->write(head + "\r\n");
                    // The body is bodyBytes of 'x'.
                    socket->write(QByteArray(bodyBytes, 'x'));
                });
            }
        });
    }

    // Built from the port actually bound, because listening on 0 picks one at random.
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort())); }
};

// Default theme blue and an enabled "national" occasion between the given times; either end may be
// left open.
AdminVisualSettings occasionBetween(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end)
{
    AdminVisualSettings settings;
    settings.defaultThemeKey = u"blue"_s;
    settings.defaultThemeColorHex = u"#2563EB"_s;
    settings.occasionEnabled = true;
    settings.occasionThemeKey = u"national"_s;
    settings.occasionThemeColorHex = u"#C0262D"_s;
    settings.occasionName = u"اليوم الوطني"_s;
    settings.startsAt = start;
    settings.endsAt = end;
    return settings;
}

// Preference key for one user's own theme choice.
QString userKey(const QString &userId)
{
    return u"app_theme_user_"_s + userId;
}

// One program's worth of theme state on a client: its controller and the process-wide visual settings, on a clock
// that the test moves.
struct Program {
    // Members are built in declaration order: client first, then the controller that uses it, then
    // the repository that uses both.
    explicit Program(std::unique_ptr<TestClient> testClient)
        : client(std::move(testClient))
        , controller(client->client(), client->preferences())
        , repository(client->client(), client->preferences(), controller, client->folder() + u"/cache"_s)
    {
        // The controller reads its stored preferences before any settings reach it.
        controller.initialize();
        // The lambda reads `now` on each call, so assigning program->now moves the repository's
        // clock at once.
        repository.setClock([this] { return now; });
    }

    PreferencesStore &preferences() { return client->preferences(); }

    std::unique_ptr<TestClient> client;
    AppThemeController controller;
    AdminVisualSettingsRepository repository;
    // A fixed start time keeps every relative time and interval in the slots the same on every
    // run.
    QDateTime now = QDateTime(QDate(2025, 9, 1), QTime(9, 0));
};

} // namespace

class AdminVisualSettingsRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void theBoundaryTimerAppliesTheOccasionOnTimeAndThenItsEnd();
    void aBoundaryFurtherAwayThanATimerHoldsIsWaitedForInSteps();
    void leavesNoTimerWithoutABoundaryAhead_data();
    void leavesNoTimerWithoutABoundaryAhead();
    void theThemeFollowsSignInAndTheOccasionsStartAndEnd();

    void downloadsTheBackgroundBeforeTheOccasionAndShowsItFromItsStart();
    void aSecondApplyWhileTheImageDownloadsStartsNoSecondDownload();
    void aBackgroundThatCannotBeDownloadedLeavesNoFile_data();
    void aBackgroundThatCannotBeDownloadedLeavesNoFile();

    void startsWithTheCachedSettingsAndThenTheBackends();
    void withTheBackendDownStartsWithTheCachedSettings();
    void withoutTheGlobalRowTheDefaultsAreAppliedAndCached();
    void aCacheThatCannotBeWrittenStillAppliesTheBackendsSettings();
    void savingIsRefusedToAnyoneButAdministrators_data();
    void savingIsRefusedToAnyoneButAdministrators();
    void uploadsNamesAndTypesImagesAndRemovesThem();
    void closingTheSettingsWhileTheirRefreshRunsIsHarmless();
    void closingTheSettingsWhileTheirSaveRunsKeepsTheSaveAndAppliesNothing();

private:
    std::unique_ptr<Program> offlineProgram();
    std::unique_ptr<Program> signedInProgram(const TestUser &user);
    void restoreGlobalRow();

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void AdminVisualSettingsRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// Runs after every slot, because several slots save or delete the shared global row.
void AdminVisualSettingsRepositoryTest::cleanup()
{
    restoreGlobalRow();
}

std::unique_ptr<Program> AdminVisualSettingsRepositoryTest::offlineProgram()
{
    // The client points at a port that accepts no connections, so every backend call fails while
    // local preferences still work.
    return std::make_unique<Program>(awaitTask(m_backend->openClient(closedPortUrl())));
}

std::unique_ptr<Program> AdminVisualSettingsRepositoryTest::signedInProgram(const TestUser &user)
{
    return std::make_unique<Program>(awaitTask(m_backend->signIn(user)));
}

void AdminVisualSettingsRepositoryTest::restoreGlobalRow()
{
    // Inserts the global row if it is missing, otherwise resets all its fields to purple with the
    // occasion and background off.
    m_database->execute(u"INSERT INTO public.app_visual_settings (id) VALUES ('global') ON CONFLICT (id) DO UPDATE SET "
                        "default_theme_id = 'purple', default_theme_color = '#5B3FD6', occasion_enabled = false, "
                        "occasion_theme_id = 'purple', occasion_theme_color = '#5B3FD6', "
                        "login_background_enabled = false, occasion_name = '', login_background_path = NULL, "
                        "starts_at = NULL, ends_at = NULL, overlay_opacity = 0.58, login_background_fit = 'fill'"_s);
}

void AdminVisualSettingsRepositoryTest::theBoundaryTimerAppliesTheOccasionOnTimeAndThenItsEnd()
{
    const std::unique_ptr<Program> program = offlineProgram();
    // The occasion starts 10 minutes ahead and ends a day later.
    const QDateTime start = program->now.addSecs(10 * 60);
    const QDateTime end = program->now.addDays(1);

    program->repository.apply(occasionBetween(start, end));
    QCOMPARE(program->controller.effectiveThemeKey(), u"blue"_s);
    // A boundary is due one second after the occasion starts, so the timer runs for 10 min + 1 s =
    // 601000 ms.
    QCOMPARE(program->repository.boundaryDueAt(), std::optional<QDateTime>(start.addSecs(1)));
    QCOMPARE(program->repository.boundaryTimerInterval(), std::optional<std::chrono::milliseconds>(10min + 1s));

    // Moving the clock past the start and waking the timer switches to the occasion and schedules
    // its end.
    program->now = start.addSecs(1);
    program->repository.wakeBoundaryTimer();
    QCOMPARE(program->controller.effectiveThemeKey(), u"national"_s);
    QCOMPARE(program->controller.effectiveColor(), occasionColor);
    QCOMPARE(program->repository.boundaryDueAt(), std::optional<QDateTime>(end.addSecs(1)));
    // With the clock one second past the start, the interval is the time left until the end plus
    // one second.
    QCOMPARE(program->repository.boundaryTimerInterval(),
             std::optional<std::chrono::milliseconds>(std::chrono::milliseconds(program->now.msecsTo(end) + 1000)));

    // Once the end has passed no boundary is left, so neither a due time nor an interval remains.
    program->now = end.addSecs(1);
    program->repository.wakeBoundaryTimer();
    QCOMPARE(program->controller.effectiveThemeKey(), u"blue"_s);
    QCOMPARE(program->repository.boundaryDueAt(), std::nullopt);
    QCOMPARE(program->repository.boundaryTimerInterval(), std::nullopt);
}

void AdminVisualSettingsRepositoryTest::aBoundaryFurtherAwayThanATimerHoldsIsWaitedForInSteps()
{
    const std::unique_ptr<Program> program = offlineProgram();
    // About 60 days: more milliseconds than a QTimer interval can hold.
    const QDateTime start = program->now.addDays(60);
    // 60 days is 5,184,000,000 ms, more than the 2,147,483,647 an int timer interval holds, so the
    // timer is set to longestTimerStep instead.
    program->repository.apply(occasionBetween(start, std::nullopt));
    QCOMPARE(program->repository.boundaryTimerInterval(),
             std::optional<std::chrono::milliseconds>(AdminVisualSettingsRepository::longestTimerStep));

    QSignalSpy changed(&program->controller, &AppThemeController::changed);
    program->now = program->now.addDays(1);
    // One day later the start is still far off; the step applies nothing, emits no change, keeps
    // the same due time and starts another full step.
    program->repository.wakeBoundaryTimer();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(program->controller.effectiveThemeKey(), u"blue"_s);
    QCOMPARE(program->repository.boundaryDueAt(), std::optional<QDateTime>(start.addSecs(1)));
    QCOMPARE(program->repository.boundaryTimerInterval(),
             std::optional<std::chrono::milliseconds>(AdminVisualSettingsRepository::longestTimerStep));

    // One second before the start the due time (start + 1 s) is 2 s away, short enough for a
    // single interval.
    program->now = start.addSecs(-1);
    program->repository.wakeBoundaryTimer();
    QCOMPARE(program->repository.boundaryTimerInterval(), std::optional<std::chrono::milliseconds>(2s));

    // The occasion has no end, so once it starts no boundary is left.
    program->now = start.addSecs(1);
    program->repository.wakeBoundaryTimer();
    QCOMPARE(program->controller.effectiveThemeKey(), u"national"_s);
    QCOMPARE(program->repository.boundaryDueAt(), std::nullopt);
}

void AdminVisualSettingsRepositoryTest::leavesNoTimerWithoutABoundaryAhead_data()
{
    QTest::addColumn<AdminVisualSettings>("settings");
    QTest::addColumn<QString>("themeKey");

    // The same instant Program starts its clock at, so each row's dates are relative to the
    // program's `now`.
    const QDateTime now(QDate(2025, 9, 1), QTime(9, 0));
    // Started without an end: active from now on, with nothing ahead to wait for.
    QTest::newRow("started, no end: active for good")
        << occasionBetween(now.addDays(-1), std::nullopt) << u"national"_s;
    // Enabled with neither date: never active, and again no boundary.
    QTest::newRow("enabled without dates: never active") << occasionBetween(std::nullopt, std::nullopt) << u"blue"_s;
    AdminVisualSettings off = occasionBetween(now.addDays(1), now.addDays(2));
    off.occasionEnabled = false;
    QTest::newRow("switched off") << off << u"blue"_s;
    QTest::newRow("over") << occasionBetween(now.addDays(-2), now.addDays(-1)) << u"blue"_s;
}

void AdminVisualSettingsRepositoryTest::leavesNoTimerWithoutABoundaryAhead()
{
    QFETCH(AdminVisualSettings, settings);
    QFETCH(QString, themeKey);

    const std::unique_ptr<Program> program = offlineProgram();
    // A first apply with a start 60 s ahead leaves a timer pending, so each row shows that
    // applying new settings clears it.
    program->repository.apply(occasionBetween(program->now.addSecs(60), std::nullopt));
    QVERIFY(program->repository.boundaryDueAt());

    program->repository.apply(settings);
    QCOMPARE(program->controller.effectiveThemeKey(), themeKey);
    QCOMPARE(program->repository.boundaryDueAt(), std::nullopt);
    QCOMPARE(program->repository.boundaryTimerInterval(), std::nullopt);
}

void AdminVisualSettingsRepositoryTest::theThemeFollowsSignInAndTheOccasionsStartAndEnd()
{
    const std::unique_ptr<Program> program = offlineProgram();
    // Seeds the last signed-in user's theme and one user's own theme, then initializes again so
    // the controller reads them.
    program->preferences().setValue(u"app_theme_last_user_theme_id"_s, u"green"_s);
    program->preferences().setValue(userKey(u"teacher-1"_s), u"orange"_s);
    program->controller.initialize();
    const QDateTime start = program->now.addSecs(3600);
    const QDateTime end = program->now.addSecs(7200);
    // The occasion runs from one to two hours ahead.
    program->repository.apply(occasionBetween(start, end));

    // Signed out: the last user's green on the sign-in screen.
    QCOMPARE(program->controller.effectiveThemeKey(), u"green"_s);

    // A teacher signs in (backend unreachable): their own orange.
    awaitTask(program->controller.loadForUser(u"teacher-1"_s));
    QCOMPARE(program->controller.effectiveThemeKey(), u"orange"_s);

    // The occasion starts and ends while the program stays open.
    program->now = start.addSecs(1);
    program->repository.wakeBoundaryTimer();
    QCOMPARE(program->controller.effectiveThemeKey(), u"national"_s);
    program->now = end.addSecs(1);
    program->repository.wakeBoundaryTimer();
    // After the end the signed-in user's own orange returns, not the last-user green.
    QCOMPARE(program->controller.effectiveThemeKey(), u"orange"_s);

    program->controller.prepareForSignedOut();
    // Signing out keeps the orange of the user who just left on screen.
    QCOMPARE(program->controller.effectiveThemeKey(), u"orange"_s);
}

void AdminVisualSettingsRepositoryTest::downloadsTheBackgroundBeforeTheOccasionAndShowsItFromItsStart()
{
    // An administrator uploads the picture first, to get a storage path that exists on the
    // backend.
    const std::unique_ptr<Program> admin = signedInProgram(awaitTask(m_backend->createAdmin()));
    const QString path = awaitTask(admin->repository.uploadLoginBackground(pictureBytes, u"png"_s));

    const std::unique_ptr<Program> program = std::make_unique<Program>(awaitTask(m_backend->openClient()));
    AdminVisualSettings settings = occasionBetween(program->now.addSecs(600), program->now.addDays(1));
    settings.loginBackgroundEnabled = true;
    settings.loginBackgroundPath = path;
    settings.loginBackgroundFit = AppLoginBackgroundFit::cover;
    settings.overlayOpacity = 0.4;

    program->repository.apply(settings);
    // The download starts at once even though the occasion is 10 minutes away, so the file is
    // there when the occasion begins.
    QVERIFY(program->repository.isDownloading(path));
    QTRY_VERIFY(!program->repository.isDownloading(path));

    // Both the local file and the storage path it came from are recorded in preferences.
    const QString file = program->preferences().value(cachedImagePathKey, QString());
    QCOMPARE(program->preferences().value(cachedStoragePathKey, QString()), path);
    QVERIFY(file.endsWith(u"login_background.png"_s));
    QFile cached(file);
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), pictureBytes);
    // Not before the occasion starts.
    QCOMPARE(program->controller.loginBackgroundUrl(), std::nullopt);
    QCOMPARE(program->controller.loginBackgroundFilePath(), std::nullopt);

    program->now = settings.startsAt->addSecs(1);
    program->repository.wakeBoundaryTimer();
    // From the start onward the controller has both the public URL and the local file, with the
    // fit and overlay from the settings.
    QCOMPARE(program->controller.loginBackgroundUrl(), std::optional<QString>(program->repository.publicUrlFor(path)));
    QCOMPARE(program->controller.loginBackgroundFilePath(), std::optional<QString>(file));
    QCOMPARE(program->controller.loginBackgroundFit(), AppLoginBackgroundFit::cover);
    QCOMPARE(program->controller.loginOverlayOpacity(), 0.4);
    QVERIFY(!program->repository.isDownloading(path));
}

void AdminVisualSettingsRepositoryTest::aSecondApplyWhileTheImageDownloadsStartsNoSecondDownload()
{
    SilentServer silent;
    const std::unique_ptr<Program> program = std::make_unique<Program>(awaitTask(m_backend->openClient(silent.url())));
    DownloadLimits limits = AdminVisualSettingsRepository::loginImageLimits();
    // The header wait is shortened to 500 ms so the download from the silent server gives up
    // quickly.
    limits.headersLimit = 500ms;
    program->repository.setLoginImageLimits(limits);
    AdminVisualSettings settings = occasionBetween(program->now.addDays(-1), std::nullopt);
    settings.loginBackgroundEnabled = true;
    settings.loginBackgroundPath = u"login/background_1.jpg"_s;

    program->repository.apply(settings);
    // A second apply of the same settings while the first download is still running.
    program->repository.apply(settings);
    // A single connection shows the second apply joined the download already in progress.
    QTRY_COMPARE(silent.connectionCount(), 1);
    QTRY_VERIFY(!program->repository.isDownloading(u"login/background_1.jpg"_s));

    // Checked again after the download ended, so a late second attempt would show up here.
    QCOMPARE(silent.connectionCount(), 1);
    QVERIFY(!program->preferences().contains(cachedImagePathKey));
    // The address still reaches the sign-in screen, which can load it itself.
    QCOMPARE(program->controller.loginBackgroundUrl(),
             std::optional<QString>(program->repository.publicUrlFor(u"login/background_1.jpg"_s)));
    QCOMPARE(program->controller.loginBackgroundFilePath(), std::nullopt);
}

void AdminVisualSettingsRepositoryTest::aBackgroundThatCannotBeDownloadedLeavesNoFile_data()
{
    QTest::addColumn<QString>("server");

    QTest::newRow("announced body too large") << u"announced"_s;
    QTest::newRow("body grows too large unannounced") << u"unannounced"_s;
    QTest::newRow("body never ends") << u"trickling"_s;
    QTest::newRow("no such object") << u"missing"_s;
}

void AdminVisualSettingsRepositoryTest::aBackgroundThatCannotBeDownloadedLeavesNoFile()
{
    QFETCH(QString, server);

    // 4 MiB bodies against the 256 KiB maxBytes set below: 4194304 bytes is far past 262144.
    OversizedBodyServer announced(4 * 1024 * 1024, true);
    OversizedBodyServer unannounced(4 * 1024 * 1024, false);
    TricklingServer trickling;
    // The "missing" row keeps the real backend, where the requested object does not exist.
    QUrl url = m_backend->url();
    if (server == u"announced")
        url = announced.url();
    else if (server == u"unannounced")
        url = unannounced.url();
    else if (server == u"trickling")
        url = trickling.url();

    const std::unique_ptr<Program> program = std::make_unique<Program>(awaitTask(m_backend->openClient(url)));
    DownloadLimits limits = AdminVisualSettingsRepository::loginImageLimits();
    limits.maxBytes = 256 * 1024;
    // The 1.5 s total limit ends the download from the trickling server.
    limits.totalLimit = 1500ms;
    program->repository.setLoginImageLimits(limits);
    AdminVisualSettings settings = occasionBetween(program->now.addDays(-1), std::nullopt);
    settings.loginBackgroundEnabled = true;
    settings.loginBackgroundPath = u"login/background_does_not_exist.png"_s;

    program->repository.apply(settings);
    QTRY_VERIFY(!program->repository.isDownloading(*settings.loginBackgroundPath));

    QVERIFY(!program->preferences().contains(cachedImagePathKey));
    QVERIFY(!QFile::exists(program->client->folder() + u"/cache/login_background.png"_s));
    QCOMPARE(program->controller.loginBackgroundFilePath(), std::nullopt);
    // Without a local file the controller still gets the URL.
    QVERIFY(program->controller.loginBackgroundUrl());
}

void AdminVisualSettingsRepositoryTest::startsWithTheCachedSettingsAndThenTheBackends()
{
    const std::unique_ptr<Program> admin = signedInProgram(awaitTask(m_backend->createAdmin()));
    // The admin's clock is set to real time, so an occasion that started a day ago counts as
    // running when it saves.
    admin->now = QDateTime::currentDateTime();
    AdminVisualSettings saved = occasionBetween(QDateTime::currentDateTime().addDays(-1), std::nullopt);
    saved.occasionThemeKey = u"green"_s;
    saved.occasionThemeColorHex = u"#0b7a55"_s;
    // Saving applies the settings locally as well, as the next check shows.
    awaitTask(admin->repository.saveSettings(saved));
    QCOMPARE(admin->controller.effectiveThemeKey(), u"green"_s);

    const std::unique_ptr<Program> program = std::make_unique<Program>(awaitTask(m_backend->openClient()));
    AdminVisualSettings cached;
    cached.defaultThemeKey = u"orange"_s;
    cached.defaultThemeColorHex = u"#E56B2F"_s;
    // The cache holds only an orange default theme.
    program->preferences().setValue(settingsCacheKey, AdminVisualSettingsRow::toCacheText(cached, program->now));
    // Real time here too, so the backend's occasion is in force once it arrives.
    program->now = QDateTime::currentDateTime();

    // loadAndApply returns once the cached settings are applied, with the backend refresh still
    // running.
    awaitTask(program->repository.loadAndApply());
    QCOMPARE(program->controller.effectiveThemeKey(), u"orange"_s);
    QVERIFY(program->repository.isRefreshing());
    QTRY_COMPARE(program->controller.effectiveThemeKey(), u"green"_s);
    QVERIFY(!program->repository.isRefreshing());
    // The colour was saved as "#0b7a55"; it reads back as 0x0B,0x7A,0x55.
    QCOMPARE(program->controller.effectiveColor(), QColor(0x0B, 0x7A, 0x55));

    const AdminVisualSettings recached = AdminVisualSettingsRow::fromCacheText(
        program->preferences().value(settingsCacheKey, QString()));
    QCOMPARE(recached.occasionThemeKey, u"green"_s);
    // The re-cached hex is uppercase, so the round trip normalises the case.
    QCOMPARE(recached.occasionThemeColorHex, u"#0B7A55"_s);
    QVERIFY(recached.occasionEnabled);
}

void AdminVisualSettingsRepositoryTest::withTheBackendDownStartsWithTheCachedSettings()
{
    const std::unique_ptr<Program> program = offlineProgram();
    AdminVisualSettings cached = occasionBetween(program->now.addDays(-1), program->now.addDays(1));
    program->preferences().setValue(settingsCacheKey, AdminVisualSettingsRow::toCacheText(cached, program->now));

    // Offline, only the cache is available; its occasion covers `now`, so it applies at once.
    awaitTask(program->repository.loadAndApply());
    QCOMPARE(program->controller.effectiveThemeKey(), u"national"_s);
    // The refresh fails against the closed port, and the cached settings stay in force.
    QTRY_VERIFY(!program->repository.isRefreshing());

    QCOMPARE(program->controller.effectiveThemeKey(), u"national"_s);
    // The boundary schedule is rebuilt from the cache: the next one is one second after its end.
    QCOMPARE(program->repository.boundaryDueAt(), std::optional<QDateTime>(cached.endsAt->addSecs(1)));
}

void AdminVisualSettingsRepositoryTest::withoutTheGlobalRowTheDefaultsAreAppliedAndCached()
{
    const std::unique_ptr<Program> program = std::make_unique<Program>(awaitTask(m_backend->openClient()));
    AdminVisualSettings cached = occasionBetween(program->now.addDays(-1), std::nullopt);
    program->preferences().setValue(settingsCacheKey, AdminVisualSettingsRow::toCacheText(cached, program->now));
    // The global row is removed (cleanup restores it).
    m_database->execute(u"DELETE FROM public.app_visual_settings WHERE id = 'global'"_s);

    const AdminVisualSettings settings = awaitTask(program->repository.getRemoteSettings());

    // With no row the backend answer is the default settings, and they replace the cached
    // occasion.
    QVERIFY(settings == AdminVisualSettings());
    QVERIFY(AdminVisualSettingsRow::fromCacheText(program->preferences().value(settingsCacheKey, QString()))
            == AdminVisualSettings());
}

// At start the settings read from the backend are applied; that this machine cannot cache them for the next start
// stops nothing, and the program tells of the folder once.
void AdminVisualSettingsRepositoryTest::aCacheThatCannotBeWrittenStillAppliesTheBackendsSettings()
{
    // Same saved occasion as in the cached-settings slot, so the backend holds green.
    const std::unique_ptr<Program> admin = signedInProgram(awaitTask(m_backend->createAdmin()));
    admin->now = QDateTime::currentDateTime();
    AdminVisualSettings saved = occasionBetween(QDateTime::currentDateTime().addDays(-1), std::nullopt);
    saved.occasionThemeKey = u"green"_s;
    saved.occasionThemeColorHex = u"#0b7a55"_s;
    awaitTask(admin->repository.saveSettings(saved));

    const std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient());
    // A folder that cannot exist, because a file holds its name (also refused to root).
    QFile blocker(client->folder() + u"/blocker"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Preferences go to a path inside the blocking file, so every write of them fails.
    PreferencesStore unwritable(blocker.fileName() + u"/preferences.ini"_s);
    AppThemeController controller(client->client(), unwritable);
    controller.initialize();
    // The image cache folder sits under the same file and cannot be created either.
    AdminVisualSettingsRepository repository(client->client(), unwritable, controller,
                                             blocker.fileName() + u"/cache"_s);

    awaitTask(repository.loadAndApply());
    QTRY_VERIFY(!repository.isRefreshing());
    QCOMPARE(controller.effectiveThemeKey(), u"green"_s);
    QCOMPARE(controller.effectiveColor(), QColor(0x0B, 0x7A, 0x55));
    // The failed writes leave a report on the store's write notice.
    QVERIFY(unwritable.writeNotice().hasReport());
}

void AdminVisualSettingsRepositoryTest::savingIsRefusedToAnyoneButAdministrators_data()
{
    QTest::addColumn<QString>("caller");

    QTest::newRow("signed out") << u"anon"_s;
    QTest::newRow("teacher") << u"teacher"_s;
    // A user whose own metadata says admin; saving must still be refused.
    QTest::newRow("user metadata claims admin") << u"user-metadata admin"_s;
}

void AdminVisualSettingsRepositoryTest::savingIsRefusedToAnyoneButAdministrators()
{
    QFETCH(QString, caller);

    std::unique_ptr<Program> program;
    if (caller == u"anon") {
        program = std::make_unique<Program>(awaitTask(m_backend->openClient()));
    } else {
        // Plain teachers get empty metadata; the third row's user claims the admin role only in
        // metadata they can set themselves.
        const QJsonObject userMetadata = caller == u"teacher" ? QJsonObject() : QJsonObject{{u"role"_s, u"admin"_s}};
        program = signedInProgram(awaitTask(m_backend->createUser({}, userMetadata)));
    }
    QSignalSpy changed(&program->controller, &AppThemeController::changed);
    const AdminVisualSettings settings = occasionBetween(program->now.addDays(-1), std::nullopt);

    // Without a session the refusal is an AppError with "Authentication required"; signed-in
    // non-admins get a BackendError.
    if (caller == u"anon") {
        try {
            awaitTask(program->repository.saveSettings(settings));
            QFAIL("saved without a session");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), u"Authentication required"_s);
        }
    } else {
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(program->repository.saveSettings(settings)));
    }
    // A refused save caches nothing and changes no theme.
    QVERIFY(!program->preferences().contains(settingsCacheKey));
    QCOMPARE(changed.count(), 0);
    // Uploading a background is refused to the same callers.
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(program->repository.uploadLoginBackground(pictureBytes, u"png"_s)));
}

void AdminVisualSettingsRepositoryTest::uploadsNamesAndTypesImagesAndRemovesThem()
{
    const std::unique_ptr<Program> admin = signedInProgram(awaitTask(m_backend->createAdmin()));
    admin->now = QDateTime::currentDateTime();
    // ".WEBP" becomes ".webp", and the name carries the clock's milliseconds since the epoch.
    const QString webp = awaitTask(admin->repository.uploadLoginBackground(pictureBytes, u".WEBP"_s));
    QCOMPARE(webp, u"login/background_%1.webp"_s.arg(admin->now.toMSecsSinceEpoch()));
    // One millisecond later, so the gif gets a name of its own.
    admin->now = admin->now.addMSecs(1);
    const QString gif = awaitTask(admin->repository.uploadLoginBackground(pictureBytes, u"gif"_s));
    QVERIFY(gif.endsWith(u".gif"_s));

    const auto metadata = [this](const QString &path) {
        return m_database->query(u"SELECT metadata->>'mimetype', metadata->>'cacheControl' FROM storage.objects "
                                 "WHERE bucket_id = 'app-visuals' AND name = $1"_s,
                                 {path});
    };
    QCOMPARE(metadata(webp).value(0).value(0), std::optional<QString>(u"image/webp"_s));
    QCOMPARE(metadata(gif).value(0).value(0), std::optional<QString>(u"image/jpeg"_s));
    // The stored cache-control metadata includes 3600.
    QVERIFY(metadata(webp).value(0).value(1).value_or(QString()).contains(u"3600"_s));

    // The same name again is refused rather than overwritten.
    admin->now = admin->now.addMSecs(-1);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(admin->repository.uploadLoginBackground(QByteArray("other"), u"webp"_s)));

    // Removal never fails: not for a stranger, not for a blank path; an administrator's removes the object.
    const std::unique_ptr<Program> stranger = std::make_unique<Program>(awaitTask(m_backend->openClient()));
    // An anonymous client's delete returns without error, and the object is still there.
    awaitTask(stranger->repository.deleteBackground(webp));
    QCOMPARE(metadata(webp).size(), 1);
    awaitTask(admin->repository.deleteBackground(u"   "_s));
    // The padded path is trimmed, so the webp object is removed and the gif stays.
    awaitTask(admin->repository.deleteBackground(u" "_s + webp + u" "_s));
    QCOMPARE(metadata(webp).size(), 0);
    QCOMPARE(metadata(gif).size(), 1);
}

void AdminVisualSettingsRepositoryTest::closingTheSettingsWhileTheirRefreshRunsIsHarmless()
{
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient());
    auto controller = std::make_unique<AppThemeController>(client->client(), client->preferences());
    auto repository = std::make_unique<AdminVisualSettingsRepository>(client->client(), client->preferences(),
                                                                      *controller, client->folder() + u"/cache"_s);
    // Returns after applying with the backend refresh still running, so the objects below are
    // destroyed while it is in flight.
    awaitTask(repository->loadAndApply());
    QVERIFY(repository->isRefreshing());

    repository.reset();
    // The repository goes before the controller it refers to.
    controller.reset();

    // The backend's answer arrives to nobody while the client lives on and serves the same read again (the address
    // sanitizer watches here).
    RestQuery query(u"app_visual_settings"_s);
    query.select(u"id"_s).eq(u"id"_s, u"global"_s);
    // The client still answers the same read after the answer for the destroyed repository has
    // arrived.
    QCOMPARE(awaitTask(client->client().select(std::move(query))).size(), 1);
}

void AdminVisualSettingsRepositoryTest::closingTheSettingsWhileTheirSaveRunsKeepsTheSaveAndAppliesNothing()
{
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(awaitTask(m_backend->createAdmin())));
    AppThemeController controller(client->client(), client->preferences());
    controller.initialize();
    const QString themeBefore = controller.effectiveThemeKey();
    auto repository = std::make_unique<AdminVisualSettingsRepository>(client->client(), client->preferences(),
                                                                      controller, client->folder() + u"/cache"_s);
    AdminVisualSettings saved = occasionBetween(QDateTime::currentDateTime().addDays(-1), std::nullopt);
    saved.occasionThemeKey = u"green"_s;
    saved.occasionThemeColorHex = u"#0b7a55"_s;
    QSignalSpy themeChanged(&controller, &AppThemeController::changed);

    // The save is started, its repository is destroyed, and only then is the save awaited.
    QCoro::Task<> saving = repository->saveSettings(saved);
    repository.reset();
    // The save still completes on the backend, with no repository left to cache or apply it.
    awaitTask(std::move(saving));

    // The backend has it; here nobody is left to cache or apply it, so the theme in force stays.
    QCOMPARE(m_database->query(u"select occasion_theme_id from public.app_visual_settings where id = 'global'"_s),
             (QList<QList<std::optional<QString>>>{{u"green"_s}}));
    QCOMPARE(themeChanged.count(), 0);
    QCOMPARE(controller.effectiveThemeKey(), themeBefore);
    QVERIFY(!client->preferences().contains(settingsCacheKey));
}

QTEST_GUILESS_MAIN(AdminVisualSettingsRepositoryTest)
#include "admin_visual_settings_repository_test.moc"
