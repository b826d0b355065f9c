/*
 * Integration tests that check what ModerationAccessRepository reports for users set up on a live
 * backend taken from the environment. Each case creates a fresh user through the backend, may add
 * a question_moderators row through the backend's service connection, signs that user in, and
 * builds the repository on the signed-in session's client. initTestCase must succeed first,
 * because every test uses m_backend without checking it. The cases cover a table of role
 * combinations, a client with no session, and which moderator rows a signed-in moderator can see.
 */
#include "core/moderation/moderation_access_repository.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// none means no question_moderators row is inserted; enabled and disabled insert a row and set its
// enabled column to true or false.
enum class ModeratorRow { none, enabled, disabled };

} // namespace

class ModerationAccessRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void decidesTheSignedInUsersReviewRights_data();
    void decidesTheSignedInUsersReviewRights();
    void withoutASessionThereAreNoReviewRights();
    void aModeratorReadsOnlyTheirOwnRow();

private:
    // Created once in initTestCase and shared by every test; each test makes its own users, so
    // rows written by one test do not belong to another test's user.
    std::unique_ptr<TestBackend> m_backend;
};

void ModerationAccessRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // A QFAIL in initTestCase stops the whole run, so no later test reaches a null backend.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void ModerationAccessRepositoryTest::decidesTheSignedInUsersReviewRights_data()
{
    // The first three columns set up the user; the last three are the flags the snapshot is
    // expected to report.
    QTest::addColumn<QJsonObject>("appMetadata");
    QTest::addColumn<QJsonObject>("userMetadata");
    QTest::addColumn<ModeratorRow>("moderatorRow");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<bool>("isSuperAdmin");
    QTest::addColumn<bool>("isModerator");

    // The role travels under the key "role", either in app metadata or in user metadata.
    const QJsonObject none;
    const QJsonObject admin{{u"role"_s, u"admin"_s}};
    const QJsonObject owner{{u"role"_s, u"owner"_s}};

    QTest::newRow("teacher") << none << none << ModeratorRow::none << false << false << false;
    QTest::newRow("moderator/enabled") << none << none << ModeratorRow::enabled << false << false << true;
    QTest::newRow("moderator/disabled") << none << none << ModeratorRow::disabled << false << false << false;
    // The user has an enabled moderator row but an admin role, and isModerator is still expected
    // to be false.
    QTest::newRow("admin/never a moderator") << admin << none << ModeratorRow::enabled << true << false << false;
    // An owner role is expected to make the user both admin and super admin.
    QTest::newRow("owner") << owner << none << ModeratorRow::none << true << true << false;
    // A role placed in user metadata grants nothing; only app metadata counts here.
    QTest::newRow("user metadata claims admin") << none << admin << ModeratorRow::none << false << false << false;
}

void ModerationAccessRepositoryTest::decidesTheSignedInUsersReviewRights()
{
    QFETCH(QJsonObject, appMetadata);
    QFETCH(QJsonObject, userMetadata);
    QFETCH(ModeratorRow, moderatorRow);
    QFETCH(bool, isAdmin);
    QFETCH(bool, isSuperAdmin);
    QFETCH(bool, isModerator);

    const TestUser user = awaitTask(m_backend->createUser(appMetadata, userMetadata));
    // The row is written through the service connection before sign-in, so it already exists when
    // the session reads its access.
    if (moderatorRow != ModeratorRow::none) {
        QJsonObject row{{u"user_id"_s, user.id}, {u"role"_s, u"general"_s}};
        row.insert(u"enabled"_s, moderatorRow == ModeratorRow::enabled);
        RestQuery target(u"question_moderators"_s);
        awaitTask(m_backend->service().insert(std::move(target), row));
    }
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(user));
    ModerationAccessRepository repository(session->client());

    const ModerationAccessSnapshot access = awaitTask(repository.getCurrentAccess());
    QCOMPARE(access.isAdmin, isAdmin);
    QCOMPARE(access.isSuperAdmin, isSuperAdmin);
    QCOMPARE(access.isModerator, isModerator);
    QCOMPARE(access.userId, user.id);
    // canReviewAnyQuestions must equal isAdmin || isModerator; for example the owner row gives
    // true and the disabled moderator row gives false.
    QCOMPARE(awaitTask(repository.canReviewAnyQuestions()), isAdmin || isModerator);
}

void ModerationAccessRepositoryTest::withoutASessionThereAreNoReviewRights()
{
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    ModerationAccessRepository repository(anonymous->client());

    // With no signed-in user, the snapshot must equal a default-constructed one, including its
    // userId.
    QCOMPARE(awaitTask(repository.getCurrentAccess()), ModerationAccessSnapshot());
    QVERIFY(!awaitTask(repository.canReviewAnyQuestions()));
}

void ModerationAccessRepositoryTest::aModeratorReadsOnlyTheirOwnRow()
{
    const TestUser moderator = awaitTask(m_backend->createUser());
    const TestUser other = awaitTask(m_backend->createUser());
    // Both users get a row that carries only user_id, so the moderator's session has a second row
    // it could see.
    for (const QString &id : {moderator.id, other.id}) {
        RestQuery target(u"question_moderators"_s);
        awaitTask(m_backend->service().insert(std::move(target), QJsonObject{{u"user_id"_s, id}}));
    }
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(moderator));

    RestQuery rows(u"question_moderators"_s);
    rows.select(u"user_id"_s);
    // The select goes through the moderator's own session; exactly one row coming back, and it
    // being their own, shows the other user's row is hidden from them.
    const QJsonArray visible = awaitTask(session->client().select(std::move(rows)));
    QCOMPARE(visible.size(), 1);
    QCOMPARE(visible.first().toObject().value(u"user_id"_s).toString(), moderator.id);
}

QTEST_GUILESS_MAIN(ModerationAccessRepositoryTest)
#include "moderation_access_repository_test.moc"
