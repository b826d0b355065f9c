/*
 * Checks the backend's row rules on per-user visual preferences through
 * UserThemePreferenceRepository. The owner can read, write and overwrite their own choice. A
 * signed-out client, another teacher and a user whose own metadata claims admin each get nothing
 * back on read, an error on write, and zero rows from a direct update.
 */
#include "theme/data/user_theme_preference_repository.h"

#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A teacher's theme choice is theirs alone: nobody else, signed in or not, reads or writes it.
class UserVisualPreferencesRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aUserReadsAndReplacesTheirOwnChoice();
    void othersNeitherReadNorWriteIt_data();
    void othersNeitherReadNorWriteIt();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void UserVisualPreferencesRulesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void UserVisualPreferencesRulesTest::aUserReadsAndReplacesTheirOwnChoice()
{
    const TestUser user = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(user));
    UserThemePreferenceRepository repository(client->client());

    // Before any write there is no row, so read gives nullopt rather than an empty choice.
    QCOMPARE(awaitTask(repository.read(user.id)), std::nullopt);
    awaitTask(repository.write(user.id, u"green"_s, std::nullopt));
    // The second write replaces the first and adds an occasion marker in UTC with milliseconds.
    awaitTask(repository.write(user.id, u"blue"_s, u"2025-09-23T00:00:00.000Z"_s));

    const std::optional<ThemeChoice> choice = awaitTask(repository.read(user.id));
    QVERIFY(choice);
    QCOMPARE(choice->themeKey, std::optional<QString>(u"blue"_s));
    QCOMPARE(choice->occasionMarker, std::optional<QString>(u"2025-09-23T00:00:00.000Z"_s));
}

void UserVisualPreferencesRulesTest::othersNeitherReadNorWriteIt_data()
{
    QTest::addColumn<QString>("other");

    QTest::newRow("signed out") << u"anon"_s;
    QTest::newRow("another teacher") << u"teacher"_s;
    QTest::newRow("user metadata claims admin") << u"user-metadata admin"_s;
}

void UserVisualPreferencesRulesTest::othersNeitherReadNorWriteIt()
{
    QFETCH(QString, other);

    const TestUser owner = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> ownerClient = awaitTask(m_backend->signIn(owner));
    UserThemePreferenceRepository ownerRepository(ownerClient->client());
    // The owner writes first so there is a row for the others to try to reach.
    awaitTask(ownerRepository.write(owner.id, u"green"_s, std::nullopt));

    std::unique_ptr<TestClient> otherClient;
    if (other == u"anon") {
        otherClient = awaitTask(m_backend->openClient());
    } else {
        const QJsonObject userMetadata = other == u"teacher" ? QJsonObject() : QJsonObject{{u"role"_s, u"admin"_s}};
        const TestUser stranger = awaitTask(m_backend->createUser({}, userMetadata));
        otherClient = awaitTask(m_backend->signIn(stranger));
    }
    UserThemePreferenceRepository otherRepository(otherClient->client());

    // To others the row is invisible: read sees no row instead of failing.
    QCOMPARE(awaitTask(otherRepository.read(owner.id)), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(otherRepository.write(owner.id, u"orange"_s, std::nullopt)));
    // Bypasses the repository with a raw update filtered on the owner's id; the rules hide the
    // row, so the call returns an empty array without throwing.
    RestQuery target(u"user_visual_preferences"_s);
    target.eq(u"user_id"_s, owner.id);
    const QJsonObject orange{{u"theme_id"_s, u"orange"_s}};
    const QJsonArray updated = awaitTask(otherClient->client().update(std::move(target), orange));
    QVERIFY(updated.isEmpty());

    // The owner still reads green, so neither the refused write nor the empty update changed the
    // row.
    const std::optional<ThemeChoice> kept = awaitTask(ownerRepository.read(owner.id));
    QVERIFY(kept);
    QCOMPARE(kept->themeKey, std::optional<QString>(u"green"_s));
}

QTEST_GUILESS_MAIN(UserVisualPreferencesRulesTest)
#include "user_visual_preferences_rules_test.moc"
