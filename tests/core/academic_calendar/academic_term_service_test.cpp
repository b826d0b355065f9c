/*
 * These tests check AcademicTermService::syncCurrentUser against a running test backend. Each test
 * writes terms and user_subjects rows with the backend's service client, then signs a user in and
 * syncs through that user's client. It checks whether the sync reset the subjects, which notice it
 * produced, and how many subjects that session can still read. The order in each test matters:
 * subjects are back-dated, then terms are added, then the sync runs. After every test, cleanup
 * switches off the terms that test added.
 */
#include "core/academic_calendar/academic_term_service.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exact notice expected when no term is current after a reset.
const QString termEndedNotice =
    u"انتهى الفصل الدراسي وتم تفريغ المواد السابقة. يمكنك اختيار مواد الفصل التالي عند الحاجة."_s;

} // namespace

// The calendar is shared by every account: these add terms in order, the first before any term is current. Enabled
// terms may not overlap, so each test switches its terms off when it ends (and the tests that add terms hold the
// calendar's lock in CTest).
class AcademicTermServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls this after every test function. It disables the added terms instead of deleting
    // them, in one filter by id.
    void cleanup();

    void aTermThatEndedEmptiesTheSubjectsChosenBeforeItOnce();
    void aNewTermNamesItselfInTheNotice();
    void withoutASessionTheSyncFails();

private:
    // Start and end dates are counted in days from today; negative values lie in the past.
    QString addTerm(const QString &name, int startsInDays, int endsInDays);
    void addSubject(const QString &userId, int createdDaysAgo, bool active);
    // Counts only the user_subjects rows returned through the given client's session, not every
    // row in the table.
    int subjectCount(BackendClient &client);

    std::unique_ptr<TestBackend> m_backend;
    QStringList m_termIds;
};

void AcademicTermServiceTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AcademicTermServiceTest::cleanup()
{
    if (m_termIds.isEmpty())
        return;
    QList<RestValue> ids;
    for (const QString &id : std::as_const(m_termIds))
        ids.append(id);
    RestQuery target(u"academic_terms"_s);
    target.in(u"id"_s, ids);
    awaitTask(m_backend->service().update(std::move(target), QJsonObject{{u"is_enabled"_s, false}}));
    m_termIds.clear();
}

QString AcademicTermServiceTest::addTerm(const QString &name, int startsInDays, int endsInDays)
{
    const QDate today = QDate::currentDate();
    QJsonObject row;
    // A millisecond timestamp is appended so every added term has its own year label.
    row.insert(u"academic_year_label"_s, u"1446-1447 "_s + QString::number(QDateTime::currentMSecsSinceEpoch()));
    row.insert(u"term_name"_s, name);
    row.insert(u"starts_on"_s, today.addDays(startsInDays).toString(Qt::ISODate));
    row.insert(u"ends_on"_s, today.addDays(endsInDays).toString(Qt::ISODate));
    RestQuery target(u"academic_terms"_s);
    target.select(u"id"_s);
    const QJsonArray written = awaitTask(m_backend->service().insert(std::move(target), row));
    // The returned id is kept so cleanup can switch the term off even if the test fails later.
    m_termIds.append(written.first().toObject().value(u"id"_s).toString());
    return m_termIds.last();
}

void AcademicTermServiceTest::addSubject(const QString &userId, int createdDaysAgo, bool active)
{
    QJsonObject row;
    row.insert(u"user_id"_s, userId);
    // Each subject gets a newly created catalog entry.
    row.insert(u"subject_catalog_id"_s,
               awaitTask(m_backend->createCatalogEntry(u"الابتدائية"_s, u"الخامس"_s, u"الفصل الأول"_s, u"لغتي"_s)));
    row.insert(u"stage"_s, u"الابتدائية"_s);
    row.insert(u"grade"_s, u"الخامس"_s);
    row.insert(u"period"_s, u"الفصل الأول"_s);
    row.insert(u"subject"_s, u"لغتي"_s);
    row.insert(u"is_active"_s, active);
    // created_at is set in UTC, createdDaysAgo days back, so it can fall before or after a term's
    // end.
    row.insert(u"created_at"_s, QDateTime::currentDateTimeUtc().addDays(-createdDaysAgo).toString(Qt::ISODate));
    RestQuery target(u"user_subjects"_s);
    awaitTask(m_backend->service().insert(std::move(target), row));
}

int AcademicTermServiceTest::subjectCount(BackendClient &client)
{
    RestQuery query(u"user_subjects"_s);
    query.select(u"id"_s);
    return int(awaitTask(client.select(std::move(query))).size());
}

void AcademicTermServiceTest::aTermThatEndedEmptiesTheSubjectsChosenBeforeItOnce()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser newcomer = awaitTask(m_backend->createUser());
    // The teacher's two subjects are 40 days old, older than a term that ended 5 days ago.
    addSubject(teacher.id, 40, true);
    addSubject(teacher.id, 40, false);
    addSubject(newcomer.id, 0, true); // chosen after the term ended
    addTerm(u"الفصل الدراسي الأول"_s, -100, -5);

    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    AcademicTermService service(session->client());
    const std::optional<AcademicTermSyncResult> first = awaitTask(service.syncCurrentUser());
    QVERIFY(first);
    QVERIFY(first->subjectsWereReset);
    // An empty currentTermId means no term is current, so the term-ended notice is expected.
    if (first->currentTermId.isEmpty()) {
        QCOMPARE(first->resetNotice(), std::optional<QString>(termEndedNotice));
    } else {
        // Another test's term is current meanwhile: the notice then names it.
        QCOMPARE(first->resetNotice(),
                 std::optional<QString>(u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة. اختر مواد "_s + first->termName
                                        + u" من الإعدادات."_s));
    }
    QCOMPARE(subjectCount(session->client()), 0);

    // A second sync resets nothing and gives no notice: the reset happens once per term.
    const std::optional<AcademicTermSyncResult> second = awaitTask(service.syncCurrentUser());
    QVERIFY(second);
    QVERIFY(!second->subjectsWereReset);
    QVERIFY(!second->resetNotice());

    const std::unique_ptr<TestClient> newcomerSession = awaitTask(m_backend->signIn(newcomer));
    AcademicTermService newcomerService(newcomerSession->client());
    const std::optional<AcademicTermSyncResult> newcomerSync = awaitTask(newcomerService.syncCurrentUser());
    QVERIFY(newcomerSync);
    QVERIFY(!newcomerSync->subjectsWereReset);
    // The newcomer's subject was chosen after the term ended, so it is kept.
    QCOMPARE(subjectCount(newcomerSession->client()), 1);
}

void AcademicTermServiceTest::aNewTermNamesItselfInTheNotice()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    addSubject(teacher.id, 40, true);
    addTerm(u"الفصل الدراسي الثاني"_s, -30, -2);
    // The second term ended two days ago; this third one started yesterday and runs 60 more days,
    // so it is the current term.
    const QString currentTermId = addTerm(u"الفصل الدراسي الثالث"_s, -1, 60);

    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    AcademicTermService service(session->client());
    const std::optional<AcademicTermSyncResult> sync = awaitTask(service.syncCurrentUser());
    QVERIFY(sync);
    QVERIFY(sync->subjectsWereReset);
    QCOMPARE(sync->currentTermId, currentTermId);
    QCOMPARE(sync->termName, u"الفصل الدراسي الثالث"_s);
    QCOMPARE(sync->resetNotice(),
             std::optional<QString>(
                 u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة. اختر مواد الفصل الدراسي الثالث من الإعدادات."_s));
    QCOMPARE(subjectCount(session->client()), 0);
}

void AcademicTermServiceTest::withoutASessionTheSyncFails()
{
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    AcademicTermService service(anonymous->client());
    // Without a signed-in user, the sync throws BackendError instead of returning an empty result.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(service.syncCurrentUser()));
}

QTEST_GUILESS_MAIN(AcademicTermServiceTest)
#include "academic_term_service_test.moc"
