/*
 * Runs QuestionModerationRepository against a live test backend, signing in as different users to
 * check how reports are filed, how a reporter reads their own report, how the review queue is
 * paged and read, how repeated messages are handled, how event history is read, and which actions
 * are refused. initTestCase stops the whole run if no backend is available, and it creates one
 * question owner shared by the tests that call seedQuestion. Most tests build a ReviewFixture,
 * which files reports, supplies reporter, owner and moderator accounts, and gives direct database
 * access. Checks read results back through the backend's service client or through SQL, as well as
 * through the repository itself.
 */
#include "features/moderation/data/question_moderation_repository.h"
#include "features/moderation/review_fixture.h"
#include "platform/backend/backend_errors.h"
#include "platform/errors/app_error.h"
#include "support/second_gateway.h"

#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class QuestionModerationRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once. Without a backend every test would fail on its own, so the run stops here with
    // the backend's not-started message.
    void initTestCase();

    void aReportIsFiledByTheSignedInTeacherWithTrimmedTexts();
    void nobodySignedInSendsNothing();
    void aReporterReadsWhereTheirOwnReportStandsAndNoOneElses();

    void theQueueArrivesWholePastTheRowCapNewestFirst();
    void aReportFiledBetweenPagesNeitherRepeatsNorHidesAnother();
    void aMessageSentAgainUnderItsRequestIdIsToldOnce();
    void theHistoryIsReadNewestFirstInLocalTime();
    void decisionsAndMessagesReachTheReport();
    void refusalsReachTheCaller();

private:
    // Inserts one question owned by m_owner in a fresh scope and returns its id, so each caller
    // reports a question no other test has touched.
    QString seedQuestion();

    std::unique_ptr<TestBackend> m_backend;
    // Owner of every question inserted by seedQuestion; created once in initTestCase and shared by
    // the tests that call seedQuestion.
    TestUser m_owner;
};

void QuestionModerationRepositoryTest::initTestCase()
{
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
    // Both texts carry surrounding spaces, and the details also end in a newline. The stored row
    // must hold them trimmed, take the reporter id from the session and take the owner id from the
    // question.
    awaitTask(repository.reportQuestion(questionId, u" duplicate "_s, u"  مكرر مع سؤال آخر \n"_s));

    // Reads the row back through the backend's service client rather than through the reporter's
    // session.
    RestQuery query(u"question_reports"_s);
    query.select().eq(u"question_id"_s, questionId);
    const QJsonArray rows = awaitTask(m_backend->service().select(std::move(query)));
    // Exactly one row, because a single report was filed.
    QCOMPARE(rows.size(), 1);
    const QJsonObject report = rows.first().toObject();
    QCOMPARE(report.value(u"reporter_id"_s).toString(), reporter.id);
    QCOMPARE(report.value(u"reason"_s).toString(), u"duplicate"_s);
    QCOMPARE(report.value(u"details"_s).toString(), u"مكرر مع سؤال آخر"_s);
    QCOMPARE(report.value(u"owner_id"_s).toString(), m_owner.id);
}

void QuestionModerationRepositoryTest::nobodySignedInSendsNothing()
{
    const QString questionId = seedQuestion();
    // openClient gives a session with no signed-in user. The repository must refuse before sending
    // anything, and the empty table read below confirms that no row was written.
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    QuestionModerationRepository repository(nobody->client());
    try {
        awaitTask(repository.reportQuestion(questionId, u"other"_s, QString()));
        QFAIL("a report was filed without a teacher");
    } catch (const AppError &error) {
        // The refusal arrives as an AppError with exactly this message text.
        QCOMPARE(error.message(), u"لم يتم العثور على المستخدم الحالي"_s);
    }
    RestQuery query(u"question_reports"_s);
    query.select().eq(u"question_id"_s, questionId);
    QVERIFY(awaitTask(m_backend->service().select(std::move(query))).isEmpty());
}

// A report sent again after its answer was lost is told by where the first one stands; nobody else's is told.
void QuestionModerationRepositoryTest::aReporterReadsWhereTheirOwnReportStandsAndNoOneElses()
{
    ReviewFixture fixture(*m_backend);
    const QString reportId = fixture.fileReports({u"سؤال مُبلّغ عنه"_s}).first();
    const std::unique_ptr<TestClient> reporter = awaitTask(m_backend->signIn(fixture.reporter));
    QuestionModerationRepository asReporter(reporter->client());
    // ownReportStatus returns the status of the caller's own report, and nullopt for a random id
    // that matches no report.
    QCOMPARE(awaitTask(asReporter.ownReportStatus(reportId)), std::optional<QString>(u"reported"_s));
    QCOMPARE(awaitTask(asReporter.ownReportStatus(QUuid::createUuid().toString(QUuid::WithoutBraces))), std::nullopt);

    const std::unique_ptr<TestClient> owner = awaitTask(m_backend->signIn(fixture.owner));
    // The question's owner did not file this report, so they get nullopt even though the report
    // concerns their question.
    QCOMPARE(awaitTask(QuestionModerationRepository(owner->client()).ownReportStatus(reportId)), std::nullopt);

    const std::unique_ptr<TestClient> moderator = awaitTask(m_backend->signIn(fixture.moderator));
    // A moderator's dismissal changes the stored status, and the reporter's next read shows the
    // new value.
    awaitTask(
        QuestionModerationRepository(moderator->client()).review(ReviewDecision::dismissReport, u"صحيح"_s, reportId));
    QCOMPARE(awaitTask(asReporter.ownReportStatus(reportId)), std::optional<QString>(u"dismissed"_s));
}

void QuestionModerationRepositoryTest::theQueueArrivesWholePastTheRowCapNewestFirst()
{
    ReviewFixture fixture(*m_backend);
    QStringList texts;
    // Files 25 reports, five more than the row cap of 20 set on the second gateway below.
    for (int i = 0; i < 25; ++i)
        texts.append(u"سؤال رقم "_s + QString::number(i));
    const QStringList ids = fixture.fileReports(texts);

    // A second gateway limits every single read to 20 rows. The moderator signs in through it, so
    // the reads below are capped.
    SecondGateway capped(*m_backend, {u"--max-rows"_s, u"20"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator, capped.url()));
    RestQuery plain(u"question_reports"_s);
    plain.select(u"id"_s);
    QCOMPARE(awaitTask(session->client().select(std::move(plain))).size(), 20); // what one read would have shown

    // getReviewQueue must read past the cap and return all 25 ids, in the same order fileReports
    // returned them.
    const QList<QuestionReport> queue = awaitTask(QuestionModerationRepository(session->client()).getReviewQueue());
    QStringList read;
    for (const QuestionReport &report : queue)
        read.append(report.id);
    QCOMPARE(read, ids);
    // The first entry's text, owner, subject and reason must match what the fixture filed for text
    // number 0.
    QCOMPARE(queue.first().questionText(), u"سؤال رقم 0"_s);
    QCOMPARE(queue.first().ownerId, fixture.owner.id);
    QCOMPARE(queue.first().subject, fixture.scope.subject);
    QCOMPARE(queue.first().reason, u"wrong_answer"_s);
    // None of these reports has an owner proposal, so proposedSnapshot is empty.
    QVERIFY(!queue.first().proposedSnapshot);
}

void QuestionModerationRepositoryTest::aReportFiledBetweenPagesNeitherRepeatsNorHidesAnother()
{
    ReviewFixture fixture(*m_backend);
    const QStringList ids = fixture.fileReports({u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator));
    // Calls the paging RPC directly with a keyset cursor, asking for at most two rows per page.
    // The cursor is the created_at and id of the last row already read, or null for the first
    // page.
    const auto page = [&](const QJsonValue &afterCreatedAt, const QJsonValue &afterId) {
        const QJsonValue answer = awaitTask(session->client().rpc(
            u"get_question_review_queue_page"_s,
            QJsonObject{{u"p_after_created_at"_s, afterCreatedAt}, {u"p_after_id"_s, afterId}, {u"p_limit"_s, 2}}));
        return answer.toArray();
    };
    const QJsonArray first = page(QJsonValue(), QJsonValue());
    QCOMPARE(first.size(), 2);
    // Filed now, it is newer than every report read so far: the next page neither repeats one nor skips one.
    const QString filed = fixture.fileReports({u"هـ"_s}).first();
    // Sets the new report's created_at to the database's current time, whatever time fileReports
    // gave it. The report therefore sorts ahead of the cursor, so read holds exactly the four
    // earlier ids.
    fixture.database.query(u"UPDATE public.question_reports SET created_at = now() WHERE id = $1::uuid"_s, {filed});
    const QJsonObject last = first.last().toObject();
    const QJsonArray second = page(last.value(u"created_at"_s), last.value(u"id"_s));
    QStringList read;
    for (const QJsonArray &rows : {first, second}) {
        for (const QJsonValue &row : rows)
            read.append(row.toObject().value(u"id"_s).toString());
    }
    QCOMPARE(read, ids);
    // A third page after the last row is empty, so the four earlier reports fill exactly two
    // pages.
    QVERIFY(page(second.last().toObject().value(u"created_at"_s), second.last().toObject().value(u"id"_s)).isEmpty());
}

void QuestionModerationRepositoryTest::aMessageSentAgainUnderItsRequestIdIsToldOnce()
{
    ReviewFixture fixture(*m_backend);
    const QString reportId = fixture.fileReports({u"سؤال"_s}).first();
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator));
    QuestionModerationRepository repository(session->client());
    // One request id is reused for the first two sends.
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    awaitTask(repository.sendReviewerMessage(u"شكرًا لك"_s, reportId, requestId));
    awaitTask(repository.sendReviewerMessage(u"شكرًا لك"_s, reportId, requestId));
    awaitTask(repository.sendReviewerMessage(u"شكرًا لك"_s, reportId)); // a new message, sent on purpose
    const QList<QuestionModerationEvent> events = awaitTask(repository.getEvents(reportId));
    // Three events in all: the original report plus two messages. The repeat under the same
    // request id adds no event.
    QCOMPARE(events.size(), 3);
    // The owner is notified twice: once for the first request id and once for the message sent
    // without a request id.
    QCOMPARE(fixture.database
                 .query(u"SELECT count(*) FROM public.user_notifications WHERE user_id = $1::uuid "
                        "AND notification_type = 'question_reviewer_message'"_s,
                        {fixture.owner.id})
                 .first()
                 .first(),
             std::optional<QString>(u"2"_s));
}

void QuestionModerationRepositoryTest::theHistoryIsReadNewestFirstInLocalTime()
{
    ReviewFixture fixture(*m_backend);
    const QString reportId = fixture.fileReports({u"سؤال"_s}).first();
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator));
    QuestionModerationRepository repository(session->client());
    // The message is sent with surrounding spaces, and the stored note must be trimmed.
    awaitTask(repository.sendReviewerMessage(u"  شكرًا لك  "_s, reportId));

    const QList<QuestionModerationEvent> events = awaitTask(repository.getEvents(reportId));
    // Two events, listed newest first: the message, then the report itself.
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).action, u"reviewer_message"_s);
    QCOMPARE(events.at(0).note, u"شكرًا لك"_s);
    QCOMPARE(events.at(1).action, u"reported"_s);
    QVERIFY(events.at(0).createdAt && events.at(1).createdAt);
    // Timestamps are converted to local time.
    QCOMPARE(events.at(0).createdAt->timeSpec(), Qt::LocalTime);
    QVERIFY(*events.at(1).createdAt <= *events.at(0).createdAt);
    // Must fall within 600 seconds of now, which catches a time shifted by a zone offset of an
    // hour or more.
    QVERIFY(qAbs(events.at(0).createdAt->secsTo(QDateTime::currentDateTime())) < 600);

    // An id that matches no report gives an empty list rather than an error.
    QVERIFY(awaitTask(repository.getEvents(u"00000000-0000-0000-0000-000000000000"_s)).isEmpty());
}

void QuestionModerationRepositoryTest::decisionsAndMessagesReachTheReport()
{
    ReviewFixture fixture(*m_backend);
    // Both reports start in awaiting_review, the state in which the decisions below are made.
    const QStringList ids = fixture.fileReports({u"أ"_s, u"ب"_s}, u"awaiting_review"_s);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator));
    QuestionModerationRepository repository(session->client());

    // An approval's empty note is sent as the empty text.
    awaitTask(repository.review(ReviewDecision::approveCorrection, u"   "_s, ids.at(0)));
    QCOMPARE(fixture.status(ids.at(0)), u"resolved"_s);
    // The note is stored as an empty string, not NULL; the optional holding an empty QString
    // checks exactly that.
    QCOMPARE(
        fixture.database.query(u"SELECT reviewer_note FROM public.question_reports WHERE id = $1::uuid"_s, {ids.at(0)})
            .first()
            .first(),
        std::optional<QString>(QString()));

    // Request changes, then dismiss the same report. Each decision moves the status, and getEvents
    // lists the dismissal first, followed by the trimmed change request.
    awaitTask(repository.review(ReviewDecision::requestChanges, u" أضف خيارًا رابعًا "_s, ids.at(1)));
    QCOMPARE(fixture.status(ids.at(1)), u"needs_changes"_s);
    awaitTask(repository.review(ReviewDecision::dismissReport, u"البلاغ غير صحيح"_s, ids.at(1)));
    QCOMPARE(fixture.status(ids.at(1)), u"dismissed"_s);
    const QList<QuestionModerationEvent> events = awaitTask(repository.getEvents(ids.at(1)));
    QCOMPARE(events.first().action, u"report_dismissed"_s);
    QCOMPARE(events.at(1).note, u"أضف خيارًا رابعًا"_s);
}

void QuestionModerationRepositoryTest::refusalsReachTheCaller()
{
    ReviewFixture fixture(*m_backend);
    // The third argument makes the moderator the owner of the question, so every action below
    // concerns their own question.
    const QString own = fixture.fileReports({u"سؤال المشرف"_s}, u"awaiting_review"_s, fixture.moderator.id).first();
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(fixture.moderator));
    QuestionModerationRepository repository(session->client());

    // The backend refuses to let a moderator review or message on their own question, raising
    // BackendError.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.review(ReviewDecision::approveCorrection, {}, own)));
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.sendReviewerMessage(u"رسالة"_s, own)));
    // canSelfOverride already answers false, and selfOverride itself is rejected with HTTP status
    // 403.
    QVERIFY(!awaitTask(repository.canSelfOverride(own)));
    try {
        awaitTask(repository.selfOverride(u"سبب"_s, own));
        QFAIL("a moderator approved their own question");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), 403);
    }
    // After all the refusals the report is still awaiting_review.
    QCOMPARE(fixture.status(own), u"awaiting_review"_s);
}

QTEST_GUILESS_MAIN(QuestionModerationRepositoryTest)
#include "question_moderation_repository_test.moc"
