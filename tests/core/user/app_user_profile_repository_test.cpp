/*
 * Integration tests for AppUserProfileRepository on a live backend: each test signs in fresh
 * users, writes user_subjects rows through the signed-in client, and checks what the repository
 * reads back. Every subject row passes through catalogued before insertion, which creates a
 * catalog entry from the row's four texts and adds its id to the row. The cases cover reading the
 * own profile, how an active subject is mapped (including blank and empty texts), having no active
 * row, a client with no session, and keeping one teacher's rows out of another's reach.
 */
#include "core/user/app_user_profile_repository.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the four text columns and is_active; the row has no subject_catalog_id until it goes
// through catalogued.
QJsonObject subjectRow(const QString &stage, const QString &grade, const QString &period, const QString &subject,
                       bool active)
{
    QJsonObject row;
    row.insert(u"stage"_s, stage);
    row.insert(u"grade"_s, grade);
    row.insert(u"period"_s, period);
    row.insert(u"subject"_s, subject);
    row.insert(u"is_active"_s, active);
    return row;
}

} // namespace

class AppUserProfileRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void readsTheSignedInUsersProfile();
    void readsTheActiveSubjectAsStored_data();
    void readsTheActiveSubjectAsStored();
    void noActiveRowGivesNothing();
    void withoutASessionEverythingIsNothing();
    void aTeacherCannotReadAnotherTeachersProfileOrSubjects();

private:
    // The row pointed at a new catalog entry holding its texts: a subject row must name one.
    QJsonObject catalogued(QJsonObject row);

    std::unique_ptr<TestBackend> m_backend;
};

// Takes the row by value and returns the copy with the new entry's id, so the caller's row stays
// as it was.
QJsonObject AppUserProfileRepositoryTest::catalogued(QJsonObject row)
{
    // The catalog entry is made from the row's own stage, grade, period and subject texts.
    const QString id = awaitTask(m_backend->createCatalogEntry(
        row.value(u"stage"_s).toString(), row.value(u"grade"_s).toString(), row.value(u"period"_s).toString(),
        row.value(u"subject"_s).toString()));
    row.insert(u"subject_catalog_id"_s, id);
    return row;
}

void AppUserProfileRepositoryTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AppUserProfileRepositoryTest::readsTheSignedInUsersProfile()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    AppUserProfileRepository repository(session->client());

    const std::optional<AppUserProfile> profile = awaitTask(repository.getCurrentUserProfile());
    QVERIFY(profile);
    QCOMPARE(profile->id, teacher.id);
}

void AppUserProfileRepositoryTest::readsTheActiveSubjectAsStored_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("valid");

    QTest::newRow("complete") << subjectRow(u"المرحلة الابتدائية"_s, u"الصف الرابع"_s, u"الفصل الأول"_s,
                                            u"العلوم"_s, true)
                              << true;
    // Texts made only of spaces still count as present, so a subject is expected; the repository
    // is not expected to trim them before checking.
    QTest::newRow("spaces count as present") << subjectRow(u" "_s, u"  "_s, u" "_s, u" "_s, true) << true;
    // An active row whose period is empty is expected to give no subject at all.
    QTest::newRow("empty period gives nothing") << subjectRow(u"المتوسطة"_s, u"الأول"_s, QString(), u"الرياضيات"_s,
                                                              true)
                                                << false;
}

void AppUserProfileRepositoryTest::readsTheActiveSubjectAsStored()
{
    QFETCH(QJsonObject, row);
    QFETCH(bool, valid);
    // The catalog id is added before insertion because a subject row must name a catalog entry.
    row = catalogued(row);

    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    BackendClient &client = session->client();
    RestQuery target(u"user_subjects"_s);
    // select() on the insert asks for the stored row back; its generated id is compared against
    // the repository's result further down.
    target.select();
    const QJsonArray inserted = awaitTask(client.insert(std::move(target), row));
    QCOMPARE(inserted.size(), 1);
    RestQuery inactive(u"user_subjects"_s);
    // A second row for the same teacher, marked inactive and holding different texts, must not be
    // the one returned.
    awaitTask(client.insert(std::move(inactive), catalogued(subjectRow(u"a"_s, u"b"_s, u"c"_s, u"d"_s, false))));

    AppUserProfileRepository repository(client);
    const std::optional<ActiveUserSubject> subject = awaitTask(repository.getActiveSubject());
    QCOMPARE(subject.has_value(), valid);
    // When no subject is expected there are no fields to compare.
    if (!valid)
        return;
    const QJsonObject stored = inserted.first().toObject();
    // The id comes from the stored row returned by the insert, while the other fields come from
    // the row that was sent.
    QCOMPARE(subject->id, stored.value(u"id"_s).toString());
    QCOMPARE(subject->subjectCatalogId, row.value(u"subject_catalog_id"_s).toString());
    QCOMPARE(subject->stage, row.value(u"stage"_s).toString());
    QCOMPARE(subject->grade, row.value(u"grade"_s).toString());
    QCOMPARE(subject->period, row.value(u"period"_s).toString());
    QCOMPARE(subject->subject, row.value(u"subject"_s).toString());
}

void AppUserProfileRepositoryTest::noActiveRowGivesNothing()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    RestQuery target(u"user_subjects"_s);
    // The only row this teacher has is inactive.
    awaitTask(session->client().insert(std::move(target), catalogued(subjectRow(u"a"_s, u"b"_s, u"c"_s, u"d"_s, false))));

    AppUserProfileRepository repository(session->client());
    QVERIFY(!awaitTask(repository.getActiveSubject()));
}

void AppUserProfileRepositoryTest::withoutASessionEverythingIsNothing()
{
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    AppUserProfileRepository repository(anonymous->client());

    // With no signed-in user, both reads are expected to return an empty optional.
    QVERIFY(!awaitTask(repository.getCurrentUserProfile()));
    QVERIFY(!awaitTask(repository.getActiveSubject()));
}

void AppUserProfileRepositoryTest::aTeacherCannotReadAnotherTeachersProfileOrSubjects()
{
    const TestUser first = awaitTask(m_backend->createUser());
    const TestUser second = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> firstSession = awaitTask(m_backend->signIn(first));
    const std::unique_ptr<TestClient> secondSession = awaitTask(m_backend->signIn(second));
    RestQuery target(u"user_subjects"_s);
    // The first teacher's active subject is written through the first teacher's own session.
    awaitTask(firstSession->client().insert(std::move(target), catalogued(subjectRow(u"a"_s, u"b"_s, u"c"_s, u"d"_s, true))));

    RestQuery profiles(u"profiles"_s);
    profiles.select().eq(u"id"_s, first.id);
    // A direct read by the second teacher, filtered on the first teacher's id, must come back
    // empty for profiles and for subjects alike.
    QVERIFY(awaitTask(secondSession->client().select(std::move(profiles))).isEmpty());
    RestQuery subjects(u"user_subjects"_s);
    subjects.select().eq(u"user_id"_s, first.id);
    QVERIFY(awaitTask(secondSession->client().select(std::move(subjects))).isEmpty());

    // The second teacher's own reads stay their own.
    AppUserProfileRepository repository(secondSession->client());
    // The optional is dereferenced without a check; the earlier tests establish that a signed-in
    // user gets a profile.
    QCOMPARE(awaitTask(repository.getCurrentUserProfile())->id, second.id);
    QVERIFY(!awaitTask(repository.getActiveSubject()));
}

QTEST_GUILESS_MAIN(AppUserProfileRepositoryTest)
#include "app_user_profile_repository_test.moc"
