/*
 * Exercises QuestionModerationRepository::reportQuestion against a live test backend. Each case
 * seeds a fresh question owned by a shared owner user, builds the repository on a client that is
 * signed in or not, and then reads question_reports back through the backend service to see what
 * was stored. initTestCase must run first, since it creates the backend and the owner that
 * seedQuestion relies on.
 */
#include "../questions/question_test_rows.h"
#include "features/moderation/data/question_moderation_repository.h"
#include "platform/errors/app_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

class QuestionModerationRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aReportIsFiledByTheSignedInTeacherWithTrimmedTexts();
    void nobodySignedInSendsNothing();

private:
    // Seeds one question of m_owner in a fresh unique scope and returns its id, so each test reads
    // back only the reports it filed itself.
    QString seedQuestion();

    std::unique_ptr<TestBackend> m_backend;
    TestUser m_owner;
};

void QuestionModerationRepositoryTest::initTestCase()
{
    // fromEnvironment yields null when no backend is configured, and the whole case then fails at
    // once instead of each test dereferencing it.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_owner = awaitTask(m_backend->createUser());
}

QString QuestionModerationRepositoryTest::seedQuestion()
{
    SeedQuestion seed;
    seed.id = uniqueQuestionId();
    seed.ownerId = m_owner.id;
    seed.scope = TestScope::unique();
    seedQuestions(*m_backend, {seed});
    return seed.id;
}

void QuestionModerationRepositoryTest::aReportIsFiledByTheSignedInTeacherWithTrimmedTexts()
{
    const QString questionId = seedQuestion();
    const TestUser reporter = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(reporter));
    QuestionModerationRepository repository(session->client());
    // Both texts carry leading and trailing whitespace, including a newline, so the comparisons
    // below show that the stored reason and details are trimmed.
    awaitTask(repository.reportQuestion(questionId, u" duplicate "_s, u"  مكرر مع سؤال آخر \n"_s));

    RestQuery query(u"question_reports"_s);
    query.select().eq(u"question_id"_s, questionId);
    const QJsonArray rows = awaitTask(m_backend->service().select(std::move(query)));
    QCOMPARE(rows.size(), 1);
    const QJsonObject report = rows.first().toObject();
    QCOMPARE(report.value(u"reporter_id"_s).toString(), reporter.id);
    QCOMPARE(report.value(u"reason"_s).toString(), u"duplicate"_s);
    QCOMPARE(report.value(u"details"_s).toString(), u"مكرر مع سؤال آخر"_s);
    // owner_id is not among the arguments to reportQuestion, so its value has to come from the
    // seeded question's owner.
    QCOMPARE(report.value(u"owner_id"_s).toString(), m_owner.id);
}

void QuestionModerationRepositoryTest::nobodySignedInSendsNothing()
{
    const QString questionId = seedQuestion();
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    QuestionModerationRepository repository(nobody->client());
    try {
        // The client has no session, so the call must throw AppError rather than file a report;
        // reaching QFAIL means it returned normally.
        awaitTask(repository.reportQuestion(questionId, u"other"_s, QString()));
        QFAIL("a report was filed without a teacher");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"لم يتم العثور على المستخدم الحالي"_s);
    }
    RestQuery query(u"question_reports"_s);
    query.select().eq(u"question_id"_s, questionId);
    // The table is read again through the service to confirm that the failed call wrote no row.
    QVERIFY(awaitTask(m_backend->service().select(std::move(query))).isEmpty());
}

QTEST_GUILESS_MAIN(QuestionModerationRepositoryTest)
#include "question_moderation_repository_test.moc"
