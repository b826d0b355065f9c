/*
 * Tests AppThemeController against a test backend. It covers which theme key wins among stored
 * preferences, the administrators' settings with their occasions, and a user's own choice, and how
 * a choice moves between local preferences and the backend. Offline tests open a client on
 * closedPortUrl(), which the tests treat as unreachable, so the controller falls back to what is
 * stored on the machine. Online tests create and sign in a real user and read the backend back
 * through UserThemePreferenceRepository. Each test calls initialize() before anything else, then
 * checks effectiveThemeKey(), the changed signal and the preference keys the controller writes.
 */
#include "theme/app_theme_controller.h"

#include "platform/async/abandoned_error.h"
#include "platform/errors/app_error.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "theme/data/app_theme_catalog_row.h"
#include "theme/data/user_theme_preference_repository.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These texts must equal the keys the controller reads and writes; the tests seed preferences and
// read them back under them.
const QString catalogCacheKey = u"app_theme_catalog_cache_v1"_s;
const QString lastThemeKey = u"app_theme_last_theme_id"_s;
const QString lastUserThemeKey = u"app_theme_last_user_theme_id"_s;
const QString lastUserMarkerKey = u"app_theme_last_user_occasion_marker"_s;
// Two occasion markers. A user's choice counts as made during an occasion only when its stored
// marker equals the active occasion's marker.
const QString nationalDay = u"2025-09-23T00:00:00.000Z"_s;
const QString foundingDay = u"2026-02-22T00:00:00.000Z"_s;
const QColor occasionColor(0xC0, 0x26, 0x2D);
const QColor defaultColor(0x2E, 0x7D, 0x32);
const QString backgroundUrl = u"https://example.invalid/storage/v1/object/public/app-visuals/login/background_1.png"_s;

// Per-user keys append the user id, so each user's choice, marker and dirty flag are stored
// separately.
QString userKey(const QString &userId)
{
    return u"app_theme_user_"_s + userId;
}

QString userMarkerKey(const QString &userId)
{
    return u"app_theme_user_occasion_marker_"_s + userId;
}

QString userDirtyKey(const QString &userId)
{
    return u"app_theme_user_dirty_"_s + userId;
}

// Settings without an occasion, whose default key "forest" is the fallback several rows expect.
AdminThemeSettingsInput noOccasion()
{
    AdminThemeSettingsInput input;
    input.defaultThemeKey = u"forest"_s;
    input.defaultColor = defaultColor;
    return input;
}

// Adds an active occasion with the key "national", its own colour, the given marker and a login
// background.
AdminThemeSettingsInput occasion(const QString &marker)
{
    AdminThemeSettingsInput input = noOccasion();
    input.occasionActive = true;
    input.occasionThemeKey = u"national"_s;
    input.occasionColor = occasionColor;
    input.occasionMarker = marker;
    input.occasionName = u"اليوم الوطني"_s;
    input.loginBackgroundUrl = backgroundUrl;
    return input;
}

// A catalog entry outside the four built-ins; tests seed it into the catalog cache as active or
// inactive.
AppThemeCatalogItem navyTheme(bool active)
{
    return AppThemeCatalogItem{u"navy"_s, u"كحلي"_s, u"#1E3A5F"_s, active, false, 15};
}

// Returns nullopt when the key is absent, so a test can tell "never written" apart from an empty
// value.
std::optional<QString> stored(PreferencesStore &preferences, const QString &key)
{
    if (!preferences.contains(key))
        return std::nullopt;
    return preferences.value(key, QString());
}

} // namespace

class AppThemeControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theSignInScreenShowsTheLastUsersChoice_data();
    void theSignInScreenShowsTheLastUsersChoice();
    void initializingNeverNotifies();
    void aUserThroughSignInOccasionsAndSignOut();
    void aChoiceOfADeactivatedThemeStillHidesTheOccasionsBackground();
    void visualSettingsAreNormalisedAndNotifyOnlyOnChange();
    void aChoiceWhileSignedOutChangesTheLookUntilTheNextRecompute();
    void anUnavailableThemeIsRefusedAndChangesNothing();

    void adoptsTheChoiceStoredOnTheBackend();
    void aChoiceMadeOfflineIsUploadedAtTheNextLoad();
    void aBackendChoiceOfAnUnknownThemeGivesWayToTheLocalOne();
    void aNewerChoiceIsNeverOverwrittenByAnOlderUpload();
    void aSlowBackendKeepsTheLocalChoice();
    void closingTheControllerMidLoadAndMidUploadIsHarmless();

private:
    std::unique_ptr<TestClient> offlineClient();

    std::unique_ptr<TestBackend> m_backend;
};

// Without a running backend, the whole test case fails at once instead of failing in each test.
void AppThemeControllerTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

std::unique_ptr<TestClient> AppThemeControllerTest::offlineClient()
{
    return awaitTask(m_backend->openClient(closedPortUrl()));
}

void AppThemeControllerTest::theSignInScreenShowsTheLastUsersChoice_data()
{
    QTest::addColumn<QString>("lastTheme");
    QTest::addColumn<QString>("lastUserTheme");
    QTest::addColumn<QString>("lastUserMarker");
    QTest::addColumn<QString>("occasionMarker");
    QTest::addColumn<QString>("expectedKey");

    // Empty texts stand for nothing stored / no occasion.
    QTest::newRow("nothing stored") << QString() << QString() << QString() << QString() << u"forest"_s;
    QTest::newRow("last user chose green") << QString() << u"green"_s << QString() << QString() << u"green"_s;
    QTest::newRow("only the last effective key") << u"blue"_s << QString() << QString() << QString() << u"blue"_s;
    QTest::newRow("last user's key wins over the last effective key")
        << u"blue"_s << u" Green "_s << QString() << QString() << u"green"_s;
    QTest::newRow("occasion beats a choice made outside it")
        << QString() << u"green"_s << QString() << nationalDay << u"national"_s;
    QTest::newRow("occasion beats a choice made during another one")
        << QString() << u"green"_s << foundingDay << nationalDay << u"national"_s;
    QTest::newRow("a choice made during this occasion beats it")
        << QString() << u"green"_s << nationalDay << nationalDay << u"green"_s;
    QTest::newRow("an unknown key gives the default") << QString() << u"teal"_s << QString() << QString()
                                                      << u"forest"_s;
}

void AppThemeControllerTest::theSignInScreenShowsTheLastUsersChoice()
{
    QFETCH(QString, lastTheme);
    QFETCH(QString, lastUserTheme);
    QFETCH(QString, lastUserMarker);
    QFETCH(QString, occasionMarker);
    QFETCH(QString, expectedKey);

    const std::unique_ptr<TestClient> client = offlineClient();
    PreferencesStore &preferences = client->preferences();
    if (!lastTheme.isEmpty())
        preferences.setValue(lastThemeKey, lastTheme);
    if (!lastUserTheme.isEmpty())
        preferences.setValue(lastUserThemeKey, lastUserTheme);
    if (!lastUserMarker.isEmpty())
        preferences.setValue(lastUserMarkerKey, lastUserMarker);

    AppThemeController controller(client->client(), preferences);
    controller.initialize();
    // Settings are applied after initialize(); the expected key must then also be stored as the
    // last effective key.
    controller.applyAdminVisualSettings(occasionMarker.isEmpty() ? noOccasion() : occasion(occasionMarker));

    QCOMPARE(controller.effectiveThemeKey(), expectedKey);
    // The winning key is written back, so the next sign-in screen starts from it.
    QCOMPARE(stored(preferences, lastThemeKey), std::optional<QString>(expectedKey));
}

void AppThemeControllerTest::initializingNeverNotifies()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    client->preferences().setValue(lastUserThemeKey, u"orange"_s);
    AppThemeController controller(client->client(), client->preferences());
    // The spy is attached before initialize(), so any notification from initializing or refreshing
    // the catalog would be counted.
    QSignalSpy changed(&controller, &AppThemeController::changed);

    // Before initialize() the key is "purple"; initializing then moves it to the stored "orange"
    // without emitting changed.
    QCOMPARE(controller.effectiveThemeKey(), u"purple"_s);
    controller.initialize();
    awaitTask(controller.refreshThemeCatalog(false));

    QCOMPARE(controller.effectiveThemeKey(), u"orange"_s);
    // Orange resolves to its built-in colour E56B2F.
    QCOMPARE(controller.effectiveColor(), QColor(0xE5, 0x6B, 0x2F));
    QCOMPARE(controller.themeId(), AppThemeId::orange);
    QCOMPARE(changed.count(), 0);
}

void AppThemeControllerTest::aUserThroughSignInOccasionsAndSignOut()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    PreferencesStore &preferences = client->preferences();
    const QString userId = u"teacher-1"_s;
    preferences.setValue(lastUserThemeKey, u"green"_s);
    preferences.setValue(userKey(userId), u"blue"_s);
    AppThemeController controller(client->client(), preferences);
    QSignalSpy changed(&controller, &AppThemeController::changed);
    controller.initialize();
    controller.applyAdminVisualSettings(noOccasion());

    // Signed out: the last user's green.
    QCOMPARE(controller.effectiveThemeKey(), u"green"_s);

    // Signed in (the backend cannot be reached): the user's own blue from this machine.
    awaitTask(controller.loadForUser(u"  "_s + userId + u" "_s));
    QCOMPARE(controller.effectiveThemeKey(), u"blue"_s);
    QCOMPARE(controller.effectiveColor(), QColor(0x25, 0x63, 0xEB));

    // The occasion starts: it beats a choice made before it, and its background shows.
    changed.clear();
    controller.applyAdminVisualSettings(occasion(nationalDay));
    // Applying different settings emits changed exactly once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.effectiveThemeKey(), u"national"_s);
    QCOMPARE(controller.effectiveColor(), occasionColor);
    QCOMPARE(controller.loginBackgroundUrl(), std::optional<QString>(backgroundUrl));
    QVERIFY(!controller.hasCurrentUserOccasionOverride());

    // Choosing blue again during the occasion keeps blue for the rest of it and hides the background.
    awaitTask(controller.setUserThemeKey(u"blue"_s));
    QCOMPARE(controller.effectiveThemeKey(), u"blue"_s);
    QVERIFY(controller.hasCurrentUserOccasionOverride());
    QCOMPARE(controller.loginBackgroundUrl(), std::nullopt);
    // The choice keeps the occasion's marker, and the dirty flag stays true because nothing could
    // be uploaded.
    QCOMPARE(stored(preferences, userMarkerKey(userId)), std::optional<QString>(nationalDay));
    QCOMPARE(preferences.value(userDirtyKey(userId), false), true);

    // The occasion ends: still blue, now by the user's own choice.
    controller.applyAdminVisualSettings(noOccasion());
    QCOMPARE(controller.effectiveThemeKey(), u"blue"_s);
    QVERIFY(!controller.hasCurrentUserOccasionOverride());

    // The next occasion (another start) overrides blue again.
    controller.applyAdminVisualSettings(occasion(foundingDay));
    QCOMPARE(controller.effectiveThemeKey(), u"national"_s);
    QCOMPARE(controller.loginBackgroundUrl(), std::optional<QString>(backgroundUrl));

    // Signed out during the occasion: the sign-in screen follows the occasion; without it, the user's blue.
    controller.prepareForSignedOut();
    // After prepareForSignedOut(), the sign-in screen still follows the active occasion.
    QCOMPARE(controller.effectiveThemeKey(), u"national"_s);
    controller.applyAdminVisualSettings(noOccasion());
    QCOMPARE(controller.effectiveThemeKey(), u"blue"_s);
    // The signed-out user's blue is kept as the last user's theme for the sign-in screen.
    QCOMPARE(stored(preferences, lastUserThemeKey), std::optional<QString>(u"blue"_s));
}

void AppThemeControllerTest::aChoiceOfADeactivatedThemeStillHidesTheOccasionsBackground()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    PreferencesStore &preferences = client->preferences();
    // The cache holds an active navy, so choosing navy is accepted.
    preferences.setValue(catalogCacheKey, AppThemeCatalogRow::toCacheText({navyTheme(true)}));
    AppThemeController controller(client->client(), preferences);
    controller.initialize();
    controller.applyAdminVisualSettings(occasion(nationalDay));
    // The second argument names the user, without a loadForUser() first.
    awaitTask(controller.setUserThemeKey(u"navy"_s, u"teacher-2"_s));
    QCOMPARE(controller.effectiveThemeKey(), u"navy"_s);

    // Administrators switch navy off; the catalog comes from the cache while the backend is unreachable.
    preferences.setValue(catalogCacheKey, AppThemeCatalogRow::toCacheText({navyTheme(false)}));
    // The refresh cannot reach the backend, so the deactivated navy from the cache is what the
    // controller sees.
    awaitTask(controller.refreshThemeCatalog());

    // With the chosen theme unavailable, the occasion's key and colour win. The choice still
    // counts as an override made during this occasion, so the background stays hidden.
    QCOMPARE(controller.effectiveThemeKey(), u"national"_s);
    QCOMPARE(controller.effectiveColor(), occasionColor);
    QVERIFY(controller.hasCurrentUserOccasionOverride());
    QCOMPARE(controller.loginBackgroundUrl(), std::nullopt);
    QCOMPARE(controller.loginBackgroundFilePath(), std::nullopt);
}

void AppThemeControllerTest::visualSettingsAreNormalisedAndNotifyOnlyOnChange()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    AppThemeController controller(client->client(), client->preferences());
    controller.initialize();
    QSignalSpy changed(&controller, &AppThemeController::changed);

    // Neither a default key nor an occasion key is set, so both keys fall back as the comment
    // below states.
    AdminThemeSettingsInput input;
    input.overlayOpacity = 0.1;
    input.loginBackgroundFit = AppLoginBackgroundFit::cover;
    input.occasionActive = true;
    input.occasionMarker = u"  "_s + nationalDay + u" "_s;
    input.loginBackgroundUrl = u"  "_s;
    controller.applyAdminVisualSettings(input);
    // The opacity is clamped: 0.1 reads back as 0.2, and 0.9 (below) as 0.82.
    QCOMPARE(controller.loginOverlayOpacity(), 0.2);
    QCOMPARE(controller.loginBackgroundFit(), AppLoginBackgroundFit::cover);
    // A blank background URL is read as no background.
    QCOMPARE(controller.loginBackgroundUrl(), std::nullopt);
    // Without keys the default is purple and the occasion's key the default's.
    QCOMPARE(controller.effectiveThemeKey(), u"purple"_s);
    QCOMPARE(changed.count(), 1);

    // Applying the same settings again emits nothing.
    controller.applyAdminVisualSettings(input);
    QCOMPARE(changed.count(), 1);

    input.overlayOpacity = 0.9;
    controller.applyAdminVisualSettings(input);
    QCOMPARE(controller.loginOverlayOpacity(), 0.82);
    QCOMPARE(changed.count(), 2);
}

void AppThemeControllerTest::aChoiceWhileSignedOutChangesTheLookUntilTheNextRecompute()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    PreferencesStore &preferences = client->preferences();
    AppThemeController controller(client->client(), preferences);
    controller.initialize();
    controller.applyAdminVisualSettings(noOccasion());
    QSignalSpy changed(&controller, &AppThemeController::changed);

    // Signed out, no user id is given, so the choice has no user to belong to.
    awaitTask(controller.setUserThemeKey(u"orange"_s));

    QCOMPARE(controller.effectiveThemeKey(), u"orange"_s);
    QCOMPARE(changed.count(), 1);
    // The choice is stored only as the last effective key, not as the last user's choice.
    QCOMPARE(stored(preferences, lastThemeKey), std::optional<QString>(u"orange"_s));
    QCOMPARE(stored(preferences, lastUserThemeKey), std::nullopt);

    // The next recompute drops the signed-out choice in favour of the occasion.
    controller.applyAdminVisualSettings(occasion(nationalDay));
    QCOMPARE(controller.effectiveThemeKey(), u"national"_s);
}

void AppThemeControllerTest::anUnavailableThemeIsRefusedAndChangesNothing()
{
    const std::unique_ptr<TestClient> client = offlineClient();
    PreferencesStore &preferences = client->preferences();
    preferences.setValue(catalogCacheKey, AppThemeCatalogRow::toCacheText({navyTheme(false)}));
    AppThemeController controller(client->client(), preferences);
    controller.initialize();
    QSignalSpy changed(&controller, &AppThemeController::changed);

    // An inactive theme, an unknown key and an empty key are all refused.
    for (const QString &key : {u"navy"_s, u"teal"_s, QString()}) {
        try {
            awaitTask(controller.setUserThemeKey(key, u"teacher-3"_s));
            // Reached only when the choice was accepted without throwing.
            QFAIL("an unavailable theme was accepted");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), u"Theme is unavailable"_s);
        }
    }
    QCOMPARE(changed.count(), 0);
    // The refused choices write nothing for the user, and the key stays at the initial "purple".
    QCOMPARE(stored(preferences, userKey(u"teacher-3"_s)), std::nullopt);
    QCOMPARE(controller.effectiveThemeKey(), u"purple"_s);
}

void AppThemeControllerTest::adoptsTheChoiceStoredOnTheBackend()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(user));
    UserThemePreferenceRepository remote(client->client());
    // The backend holds "GREEN" with a marker led by a space. Loading gives "green" and the
    // trimmed marker, so remote values are normalised the same way as local ones.
    awaitTask(remote.write(user.id, u"GREEN"_s, u" "_s + nationalDay));
    PreferencesStore &preferences = client->preferences();
    // A different local choice, which the backend's choice must replace.
    preferences.setValue(userKey(user.id), u"orange"_s);
    AppThemeController controller(client->client(), preferences);
    controller.initialize();
    QSignalSpy changed(&controller, &AppThemeController::changed);

    awaitTask(controller.loadForUser(user.id));

    QCOMPARE(controller.effectiveThemeKey(), u"green"_s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stored(preferences, userKey(user.id)), std::optional<QString>(u"green"_s));
    QCOMPARE(stored(preferences, userMarkerKey(user.id)), std::optional<QString>(nationalDay));
    // The default passed is true, so reading false proves the controller wrote the flag as false.
    QCOMPARE(preferences.value(userDirtyKey(user.id), true), false);
    QCOMPARE(stored(preferences, lastUserThemeKey), std::optional<QString>(u"green"_s));
    // An adopted backend choice leaves nothing to upload.
    QVERIFY(controller.uploads().isIdle(user.id));
}

void AppThemeControllerTest::aChoiceMadeOfflineIsUploadedAtTheNextLoad()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> online = awaitTask(m_backend->signIn(user));
    // The copy shares online's preferences, which the dirty check after the block relies on.
    TestClient offline(*online);
    awaitTask(offline.client().open(closedPortUrl(), m_backend->anonKey()));
    {
        // The controller is destroyed at the end of this block, before the online one is made.
        AppThemeController controller(offline.client(), offline.preferences());
        controller.initialize();
        awaitTask(controller.setUserThemeKey(u"orange"_s, user.id));
        QCOMPARE(controller.effectiveThemeKey(), u"orange"_s);
    }
    // The offline choice is marked dirty in the shared preferences.
    QCOMPARE(online->preferences().value(userDirtyKey(user.id), false), true);

    AppThemeController controller(online->client(), online->preferences());
    controller.initialize();
    awaitTask(controller.loadForUser(user.id));
    QCOMPARE(controller.effectiveThemeKey(), u"orange"_s);
    // The upload runs after loadForUser() returns, so the test polls until the queue for this user
    // is empty.
    QTRY_VERIFY(controller.uploads().isIdle(user.id));

    UserThemePreferenceRepository remote(online->client());
    // The backend now holds orange with no occasion marker.
    QCOMPARE(awaitTask(remote.read(user.id)), std::optional<ThemeChoice>(ThemeChoice{u"orange"_s, std::nullopt}));
    QCOMPARE(online->preferences().value(userDirtyKey(user.id), true), false);
}

void AppThemeControllerTest::aBackendChoiceOfAnUnknownThemeGivesWayToTheLocalOne()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(user));
    UserThemePreferenceRepository remote(client->client());
    // A key that is in no catalog, which the controller cannot use.
    awaitTask(remote.write(user.id, u"theme_that_was_removed"_s, std::nullopt));
    client->preferences().setValue(userKey(user.id), u"blue"_s);
    client->preferences().setValue(userMarkerKey(user.id), nationalDay);
    AppThemeController controller(client->client(), client->preferences());
    controller.initialize();

    awaitTask(controller.loadForUser(user.id));
    // The local blue wins, and it is pushed to the backend together with its nationalDay marker.
    QCOMPARE(controller.effectiveThemeKey(), u"blue"_s);
    QTRY_VERIFY(controller.uploads().isIdle(user.id));

    QCOMPARE(awaitTask(remote.read(user.id)), std::optional<ThemeChoice>(ThemeChoice{u"blue"_s, nationalDay}));
    QCOMPARE(client->preferences().value(userDirtyKey(user.id), true), false);
}

void AppThemeControllerTest::aNewerChoiceIsNeverOverwrittenByAnOlderUpload()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(user));
    PreferencesStore &preferences = client->preferences();
    // A choice from an earlier run that never reached the backend.
    preferences.setValue(userKey(user.id), u"orange"_s);
    preferences.setValue(userDirtyKey(user.id), true);
    AppThemeController controller(client->client(), preferences);
    controller.initialize();

    // The access check starts pushing orange without waiting; the teacher then picks green at once.
    awaitTask(controller.loadForUser(user.id));
    QCOMPARE(controller.uploads().pendingCount(user.id), 1);
    // Not awaited yet: calling it queues green behind orange, so two uploads are pending.
    QCoro::Task<bool> choosing = controller.setUserThemeKey(u"green"_s);
    QCOMPARE(controller.uploads().pendingCount(user.id), 2);
    awaitTask(std::move(choosing));
    QTRY_VERIFY(controller.uploads().isIdle(user.id));

    UserThemePreferenceRepository remote(client->client());
    // The backend ends with green, so the later choice is not overwritten by the earlier orange.
    QCOMPARE(awaitTask(remote.read(user.id)), std::optional<ThemeChoice>(ThemeChoice{u"green"_s, std::nullopt}));
    QCOMPARE(preferences.value(userDirtyKey(user.id), true), false);
    QCOMPARE(controller.effectiveThemeKey(), u"green"_s);

    // The next start on another machine adopts green, not orange.
    const std::unique_ptr<TestClient> elsewhere = awaitTask(m_backend->signIn(user));
    AppThemeController another(elsewhere->client(), elsewhere->preferences());
    another.initialize();
    awaitTask(another.loadForUser(user.id));
    QCOMPARE(another.effectiveThemeKey(), u"green"_s);
}

void AppThemeControllerTest::aSlowBackendKeepsTheLocalChoice()
{
    // The test expects at least two connections to this server, and loadForUser() still returns
    // with the local choice.
    SilentServer silent;
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient(silent.url()));
    client->preferences().setValue(userKey(u"teacher-4"_s), u"green"_s);
    AppThemeController controller(client->client(), client->preferences());
    controller.initialize();

    awaitTask(controller.loadForUser(u"teacher-4"_s));

    QCOMPARE(controller.effectiveThemeKey(), u"green"_s);
    QVERIFY(silent.connectionCount() >= 2);
    QVERIFY(controller.uploads().isIdle(u"teacher-4"_s));
    // The default passed is false, so a stored true would fail: the local choice was not marked
    // for upload.
    QCOMPARE(client->preferences().value(userDirtyKey(u"teacher-4"_s), false), false);
}

void AppThemeControllerTest::closingTheControllerMidLoadAndMidUploadIsHarmless()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(user));
    PreferencesStore &preferences = client->preferences();
    preferences.setValue(userKey(user.id), u"orange"_s);
    preferences.setValue(userDirtyKey(user.id), true);

    // Closed while the catalog is on its way.
    auto controller = std::make_unique<AppThemeController>(client->client(), preferences);
    controller->initialize();
    // The load starts and the controller is destroyed before it finishes.
    QCoro::Task<> loading = controller->loadForUser(user.id);
    controller.reset();
    awaitTask(std::move(loading));   // ends without touching the controller (the address sanitizer watches here)

    // Closed while orange uploads and green waits behind it: green never starts, orange lands on its own.
    controller = std::make_unique<AppThemeController>(client->client(), preferences);
    controller->initialize();
    awaitTask(controller->loadForUser(user.id));
    QCoro::Task<bool> choosing = controller->setUserThemeKey(u"green"_s);
    // One upload for orange from the load, and one for green from the choice.
    QCOMPARE(controller->uploads().pendingCount(user.id), 2);
    controller.reset();
    // The choice that was waiting behind orange ends with AbandonedError once its controller is
    // gone.
    QVERIFY_THROWS_EXCEPTION(AbandonedError, awaitTask(std::move(choosing)));

    UserThemePreferenceRepository remote(client->client());
    const std::optional<ThemeChoice> orange = ThemeChoice{u"orange"_s, std::nullopt};
    // Polls the backend until it reads orange; green, whose upload never started, must not appear.
    QTRY_COMPARE(awaitTask(remote.read(user.id)), orange);
}

QTEST_GUILESS_MAIN(AppThemeControllerTest)
#include "app_theme_controller_test.moc"
