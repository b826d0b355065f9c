/*
 * Tests QuestionModeratorsAdminRepository against a live backend taken from the environment, and
 * fails at once if none is running. initTestCase runs once and sets up a database handle and a
 * second gateway that caps every answer at 20 rows. It also creates an administrator whose client
 * goes through that gateway, and three catalog subjects. Each test builds its own repository on
 * that client and reads results back through assignmentOf, so every list read passes the row cap.
 * The administrator, gateway and subjects are shared by all tests, while each test creates its own
 * moderator or accounts.
 */
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/data/question_moderators_admin_repository.h"
#include "platform/backend/backend_errors.h"
#include "platform/errors/app_error.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

// Moderator assignments through the repository on the real backend: general and subject changes, a save that fails
// part-way, and lists read whole through a second gateway that caps every answer at 20 rows.
class QuestionModeratorsAdminRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void savesSwitchesAndRevokesAssignments();
    void aSaveThatFailsPartWayKeepsTheOldSubjects();
    void onlyAnAdministratorWritesAssignments_data();
    void onlyAnAdministratorWritesAssignments();
    void listsEveryAccountAndAssignmentPastTheRowCap();

private:
    // Returns the first assignment whose userId matches, or nullopt. It reads the full list
    // through the capped gateway, so it finds a row only if the repository reads past 20 rows.
    std::optional<QuestionModeratorAssignment> assignmentOf(const QString &userId);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<SecondGateway> m_cappedGateway;
    std::unique_ptr<TestClient> m_admin;
    TestUser m_adminUser;
    QStringList m_subjects;
};

void QuestionModeratorsAdminRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // The administrator's client uses this gateway's url, so every list it reads is cut at 20
    // rows; the last test puts 60 accounts and 25 assignments behind that cap.
    m_cappedGateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"20"_s});
    // The administrator's id is kept to compare against assigned_by after a save.
    m_adminUser = *AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    m_admin = AdminPeopleFixture::openAs(*m_backend, m_adminUser, m_cappedGateway->url());
    // Subjects are created once and indexed 0 to 2 by every test; the last test cycles through
    // them with i % 3.
    for (const QString &subject : {u"العلوم"_s, u"الرياضيات"_s, u"لغتي"_s})
        m_subjects.append(awaitTask(
            m_backend->createCatalogEntry(u"المرحلة المتوسطة"_s, u"الصف الأول"_s, u"الفصل الأول"_s, subject)));
}

void QuestionModeratorsAdminRepositoryTest::cleanupTestCase()
{
    // The client is dropped before the gateway whose url it talks to.
    m_admin.reset();
    m_cappedGateway.reset();
}

std::optional<QuestionModeratorAssignment> QuestionModeratorsAdminRepositoryTest::assignmentOf(const QString &userId)
{
    QuestionModeratorsAdminRepository repository(m_admin->client());
    for (const QuestionModeratorAssignment &assignment : awaitTask(repository.getAssignments())) {
        if (assignment.userId == userId)
            return assignment;
    }
    return std::nullopt;
}

void QuestionModeratorsAdminRepositoryTest::savesSwitchesAndRevokesAssignments()
{
    QuestionModeratorsAdminRepository repository(m_admin->client());
    const TestUser moderator = awaitTask(m_backend->createUser());

    // The note has padding spaces and the subject list repeats m_subjects[0]. The checks below
    // expect a trimmed note and the two distinct subjects.
    awaitTask(repository.saveAssignment(moderator.id, u"subject"_s, true, u"  ملاحظة "_s,
                                        {m_subjects[0], m_subjects[1], m_subjects[0]}));
    std::optional<QuestionModeratorAssignment> saved = assignmentOf(moderator.id);
    QVERIFY(saved);
    QVERIFY(saved->isSubject());
    QVERIFY(saved->enabled);
    QCOMPARE(saved->note, u"ملاحظة"_s);
    QCOMPARE(QSet<QString>(saved->subjectIds.cbegin(), saved->subjectIds.cend()),
             (QSet<QString>{m_subjects[0], m_subjects[1]}));
    // Without this size check, the set comparison would hide a duplicated subject row.
    QCOMPARE(saved->subjectIds.size(), 2);
    // assigned_by is read straight from the table because the repository does not return it. It is
    // expected to equal the calling administrator's id, even though no call passes that id.
    const auto assignedBy = m_database->query(
        u"select assigned_by::text from public.question_moderators where user_id = $1::uuid"_s, {moderator.id});
    QCOMPARE(assignedBy.first().value(0), std::optional<QString>(m_adminUser.id));

    // A second subject save replaces the set: {0, 1} becomes {1, 2}, so subject 0 must be gone,
    // not merged.
    awaitTask(repository.saveAssignment(moderator.id, u"subject"_s, true, QString(), {m_subjects[1], m_subjects[2]}));
    saved = assignmentOf(moderator.id);
    QCOMPARE(QSet<QString>(saved->subjectIds.cbegin(), saved->subjectIds.cend()),
             (QSet<QString>{m_subjects[1], m_subjects[2]}));

    awaitTask(repository.setEnabled(moderator.id, false));
    QVERIFY(!assignmentOf(moderator.id)->enabled);

    // Switching to general while still passing a subject must leave the assignment with no
    // subjects.
    awaitTask(repository.saveAssignment(moderator.id, u"general"_s, true, QString(), {m_subjects[0]}));
    saved = assignmentOf(moderator.id);
    QVERIFY(saved->isGeneral());
    QVERIFY2(saved->subjectIds.isEmpty(), "a general moderator keeps no subjects");

    // The subject role with an empty list is accepted and stores no subjects.
    awaitTask(repository.saveAssignment(moderator.id, u"subject"_s, true, QString(), {}));
    QVERIFY(assignmentOf(moderator.id)->subjectIds.isEmpty());

    awaitTask(repository.removeAssignment(moderator.id));
    QVERIFY(!assignmentOf(moderator.id));

    // The assignment is gone: switching or removing it again changes nothing, and says so.
    try {
        // Expected to throw AppError with the nothing-changed message prefix instead of reporting
        // success.
        awaitTask(repository.setEnabled(moderator.id, true));
        QFAIL("switching a removed assignment answered success");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(u"لم يتغير شيء"_s), qPrintable(error.message()));
    }
    try {
        awaitTask(repository.removeAssignment(moderator.id));
        QFAIL("removing a removed assignment answered success");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(u"لم يُحذف شيء"_s), qPrintable(error.message()));
    }
    QVERIFY(!assignmentOf(moderator.id));
}

void QuestionModeratorsAdminRepositoryTest::aSaveThatFailsPartWayKeepsTheOldSubjects()
{
    QuestionModeratorsAdminRepository repository(m_admin->client());
    const TestUser moderator = awaitTask(m_backend->createUser());
    awaitTask(repository.saveAssignment(moderator.id, u"subject"_s, true, QString(), {m_subjects[0]}));

    // The second id is not a uuid, so the save is expected to fail with BackendError after
    // m_subjects[1] is already in the list.
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(repository.saveAssignment(moderator.id, u"subject"_s, true, QString(),
                                                                 {m_subjects[1], u"not-a-uuid"_s})));
    // The stored subjects must still be exactly the old single subject: the failed save replaced
    // nothing, not even partly.
    QCOMPARE(assignmentOf(moderator.id)->subjectIds, QStringList{m_subjects[0]});
}

void QuestionModeratorsAdminRepositoryTest::onlyAnAdministratorWritesAssignments_data()
{
    // Neither a teacher nor a caller whose user metadata claims admin may write.
    QTest::addColumn<Caller>("caller");
    QTest::newRow("teacher") << Caller::teacher;
    QTest::newRow("user metadata claims admin") << Caller::userMetadataClaim;
}

void QuestionModeratorsAdminRepositoryTest::onlyAnAdministratorWritesAssignments()
{
    QFETCH(Caller, caller);
    // This client is opened without the capped gateway url, unlike m_admin.
    const std::unique_ptr<TestClient> client = AdminPeopleFixture::openAs(
        *m_backend, AdminPeopleFixture::createCaller(*m_backend, caller));
    QuestionModeratorsAdminRepository repository(client->client());
    const TestUser target = awaitTask(m_backend->createUser());
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(repository.saveAssignment(target.id, u"general"_s, true, QString(), {})));
    // The check goes through the administrator's list, so a write that slipped through would show
    // here.
    QVERIFY(!assignmentOf(target.id));
}

void QuestionModeratorsAdminRepositoryTest::listsEveryAccountAndAssignmentPastTheRowCap()
{
    // The unique token keeps these 60 accounts apart from rows left by other tests.
    const QString token = TestDatabase::uniqueName(u"moderators"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 60);
    for (int i = 0; i < 25; ++i) {
        // Assignments are inserted directly in SQL, so only the repository's reads are tested
        // here.
        m_database->query(u"insert into public.question_moderators (user_id, role) values ($1::uuid, 'subject')"_s,
                          {ids[i]});
        m_database->query(u"insert into public.question_moderator_subjects (user_id, subject_catalog_id) "
                          "values ($1::uuid, $2::uuid)"_s,
                          {ids[i], m_subjects[i % 3]});
    }
    QuestionModeratorsAdminRepository repository(m_admin->client());

    QSet<QString> listed;
    // The 60 new accounts alone are three times the 20-row cap, so all of them appear only if
    // getUsers reads every page.
    for (const AdminUserSummary &user : awaitTask(repository.getUsers()))
        listed.insert(user.id);
    for (const QString &id : ids)
        QVERIFY2(listed.contains(id), qPrintable(id));

    int withSubject = 0;
    for (const QuestionModeratorAssignment &assignment : awaitTask(repository.getAssignments())) {
        // Filtering on ids ignores assignments from other tests; each of the 25 must come back
        // with its one subject.
        if (ids.contains(assignment.userId) && assignment.subjectIds.size() == 1)
            ++withSubject;
    }
    QCOMPARE(withSubject, 25);
}

QTEST_GUILESS_MAIN(QuestionModeratorsAdminRepositoryTest)
#include "question_moderators_admin_repository_test.moc"
