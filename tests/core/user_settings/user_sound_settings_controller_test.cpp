/*
 * Drives UserSoundSettingsController over a PreferencesStore kept in a fresh temporary folder for
 * each test, with two users' settings seeded through UserSoundSettingsStore before the controller
 * is built. Each test calls the controller's coroutines setUser, update or restoreDefaults and
 * checks four things: how many times changed was emitted, isLoading, the held settings and userId.
 * Where needed it also reads the stored keys directly. The tests rely on setUser and update
 * emitting changed once before their returned task is first awaited. The byte comparison at the
 * end relies on the seeded preferences file existing.
 */
#include "core/user_settings/user_sound_settings_controller.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString teacherA = u"a0000000-0000-4000-8000-00000000000a"_s;
const QString teacherB = u"b0000000-0000-4000-8000-00000000000b"_s;
// A and B differ in each of the three fields, so any value taken from the wrong user fails a
// comparison.
const UserSoundSettings settingsOfA{false, 0.3, 0.9};
const UserSoundSettings settingsOfB{true, 0.6, 0.1};

// Rebuilds the stored key the controller is expected to write: user A's enabled flag is
// sound_settings_user_ followed by A's id, an underscore and enabled. The tests read the store
// with it directly, so it must match the controller's format.
QString soundKey(const QString &userId, const QString &name)
{
    return u"sound_settings_user_"_s + userId + u'_' + name;
}

} // namespace

class UserSoundSettingsControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsTheSignedInUsersSettingsAndTellsTwice();
    void aSwitchWhileALoadIsPendingEndsWithTheNewerUser();
    void aControllerClosedWhileALoadIsPendingEndsItQuietly();
    void theSameUserTwiceLoadsOnce();
    void signingOutTwiceTellsOnce();
    void anEmptyUserIdHoldsTheDefaultsWithoutLoading();
    void updateHoldsTheRecordAsGivenAndStoresItWithinRange();
    void restoringDefaultsRemovesTheUsersEntries();
    void changesWhileSignedOutStoreNothing();

private:
    // Created in init and reset in cleanup in reverse order, so the controller goes before the
    // store it was given and the store goes before the folder holding its file.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<UserSoundSettingsController> m_controller;
};

void UserSoundSettingsControllerTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    // Seeded before the controller exists, so its loads find both users' values already stored.
    awaitTask(UserSoundSettingsStore(*m_preferences).saveForUser(teacherA, settingsOfA));
    awaitTask(UserSoundSettingsStore(*m_preferences).saveForUser(teacherB, settingsOfB));
    m_controller = std::make_unique<UserSoundSettingsController>(*m_preferences);
}

void UserSoundSettingsControllerTest::cleanup()
{
    m_controller.reset();
    m_preferences.reset();
    m_folder.reset();
}

void UserSoundSettingsControllerTest::loadsTheSignedInUsersSettingsAndTellsTwice()
{
    // The spy is attached before setUser, since the first emission happens before the returned
    // task is awaited.
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    // The task is held unawaited. A count of one right after this shows that setUser emits while
    // running up to its first wait, holding the defaults with isLoading true.
    QCoro::Task<> loading = m_controller->setUser(teacherA);
    QCOMPARE(changed.count(), 1);                     // loading has started; the defaults are held meanwhile
    QVERIFY(m_controller->isLoading());
    QCOMPARE(m_controller->settings(), UserSoundSettings());

    awaitTask(std::move(loading));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!m_controller->isLoading());
    QCOMPARE(m_controller->settings(), settingsOfA);
    QCOMPARE(m_controller->userId(), std::optional<QString>(teacherA));
}

void UserSoundSettingsControllerTest::aSwitchWhileALoadIsPendingEndsWithTheNewerUser()
{
    // Records the settings at every emission, so any moment at which A's values were published is
    // caught even though B's end up held.
    QList<UserSoundSettings> seen;
    connect(m_controller.get(), &UserSoundSettingsController::changed, this,
            [this, &seen] { seen.append(m_controller->settings()); });

    QCoro::Task<> loadingA = m_controller->setUser(teacherA);
    QCoro::Task<> loadingB = m_controller->setUser(teacherB);   // A's load has not completed yet
    QVERIFY(m_controller->isLoading());

    // A's task is awaited first, so A's stored answer is delivered before B's, and the controller
    // must still end with B.
    awaitTask(std::move(loadingA));
    awaitTask(std::move(loadingB));
    QCOMPARE(m_controller->settings(), settingsOfB);
    QCOMPARE(m_controller->userId(), std::optional<QString>(teacherB));
    QVERIFY(!m_controller->isLoading());
    QVERIFY(!seen.contains(settingsOfA));                       // A's answer, arriving first, was dropped
}

void UserSoundSettingsControllerTest::aControllerClosedWhileALoadIsPendingEndsItQuietly()
{
    QCoro::Task<> loading = m_controller->setUser(teacherA);
    QVERIFY(m_controller->isLoading());

    // Destroys the controller while its load is suspended; the await below checks that resuming
    // the load does not reach the freed object.
    m_controller.reset();

    awaitTask(std::move(loading));   // ends without touching the controller (the address sanitizer watches here)
}

void UserSoundSettingsControllerTest::theSameUserTwiceLoadsOnce()
{
    awaitTask(m_controller->setUser(teacherA));
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    // Stored values changed behind the controller's back would show if it loaded again.
    awaitTask(UserSoundSettingsStore(*m_preferences).saveForUser(teacherA, settingsOfB));
    awaitTask(m_controller->setUser(teacherA));

    // No emission and A's old values still held show that the second setUser with the same id did
    // not reload, although the store now holds B's values under A.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_controller->settings(), settingsOfA);
}

void UserSoundSettingsControllerTest::signingOutTwiceTellsOnce()
{
    awaitTask(m_controller->setUser(teacherA));
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    awaitTask(m_controller->setUser(std::nullopt));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_controller->settings(), UserSoundSettings());
    QVERIFY(!m_controller->userId());

    // Already signed out, so the second call changes nothing and emits nothing.
    awaitTask(m_controller->setUser(std::nullopt));
    QCOMPARE(changed.count(), 1);
}

void UserSoundSettingsControllerTest::anEmptyUserIdHoldsTheDefaultsWithoutLoading()
{
    awaitTask(m_controller->setUser(teacherA));
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    // An empty id is handled like signing out: one emission, the defaults, and no load started.
    awaitTask(m_controller->setUser(QString()));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_controller->settings(), UserSoundSettings());
    QVERIFY(!m_controller->isLoading());
}

void UserSoundSettingsControllerTest::updateHoldsTheRecordAsGivenAndStoresItWithinRange()
{
    awaitTask(m_controller->setUser(teacherA));
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    // Both volumes lie outside 0 to 1. The controller holds them unchanged while the store
    // receives them clamped, 1.5 as 1.0 and -0.5 as 0.0.
    const UserSoundSettings loud{true, 1.5, -0.5};
    QCoro::Task<> saving = m_controller->update(loud);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_controller->settings(), loud);                   // held before the save completes
    awaitTask(std::move(saving));

    QCOMPARE(m_controller->settings(), loud);
    // The fallback values, such as -1.0, lie outside the stored range, so a missing key fails
    // instead of passing by chance. B's entry shows the write touched only A's keys.
    QCOMPARE(m_preferences->value(soundKey(teacherA, u"enabled"_s), false), true);
    QCOMPARE(m_preferences->value(soundKey(teacherA, u"effects_volume"_s), -1.0), 1.0);
    QCOMPARE(m_preferences->value(soundKey(teacherA, u"timer_volume"_s), -1.0), 0.0);
    QCOMPARE(m_preferences->value(soundKey(teacherB, u"effects_volume"_s), -1.0), settingsOfB.effectsVolume);
}

void UserSoundSettingsControllerTest::restoringDefaultsRemovesTheUsersEntries()
{
    awaitTask(m_controller->setUser(teacherA));
    QSignalSpy changed(m_controller.get(), &UserSoundSettingsController::changed);

    awaitTask(m_controller->restoreDefaults());

    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_controller->settings(), UserSoundSettings());
    for (const QString &name : {u"enabled"_s, u"effects_volume"_s, u"timer_volume"_s}) {
        QVERIFY(!m_preferences->contains(soundKey(teacherA, name)));
        QVERIFY(m_preferences->contains(soundKey(teacherB, name)));
    }
}

void UserSoundSettingsControllerTest::changesWhileSignedOutStoreNothing()
{
    // Captures the file bytes written by init's seeding. With no user, update and restoreDefaults
    // still change the held settings but must leave these bytes as they are.
    const QString file = m_preferences->filePath();
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();

    awaitTask(m_controller->update({false, 0.2, 0.2}));
    QCOMPARE(m_controller->settings(), (UserSoundSettings{false, 0.2, 0.2}));
    awaitTask(m_controller->restoreDefaults());

    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), stored);
}

QTEST_GUILESS_MAIN(UserSoundSettingsControllerTest)
#include "user_sound_settings_controller_test.moc"
