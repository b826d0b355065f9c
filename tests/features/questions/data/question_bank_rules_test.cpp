// The backend's rules for the question bank, proven with two teachers through the same HTTP API the program uses:
// teachers' writes, favourites, reports and the owner's correction.

#include "features/questions/data/question_row.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_errors.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The backend's exact wording for a question that already has an open report;
// aSecondOpenReportIsRefused compares error.message() to it verbatim.
const QString openReportMessage = u"يوجد بلاغ مفتوح على هذا السؤال بالفعل"_s;

// A well-formed correction with exactly the six keys unit, text, type, options, correct and
// image_path. Each row of aMalformedCorrectionIsRefused_data breaks one key of it, and
// theOwnerSendsACorrectionWhileAReportIsOpen looks for its text in the stored snapshot, so a
// change here moves both tests.
QJsonObject proposal()
{
    return QJsonObject{{u"unit"_s, u"2"_s},
                       {u"text"_s, u"نص مصحح"_s},
                       {u"type"_s, u"true_false"_s},
                       {u"options"_s, QJsonArray{}},
                       {u"correct"_s, u"خطأ"_s},
                       {u"image_path"_s, QJsonValue(QJsonValue::Null)}};
}

// The details carry spaces on both sides so that a test can show the stored details are trimmed;
// reporter_id is sent only when given, to show that a forged one is replaced.
QJsonObject reportRow(const QString &questionId, const QString &reporterId = {})
{
    QJsonObject row{{u"question_id"_s, questionId}, {u"reason"_s, u"wrong_answer"_s}, {u"details"_s, u"  الإجابة خطأ  "_s}};
    if (!reporterId.isEmpty())
        row.insert(u"reporter_id"_s, reporterId);
    return row;
}

} // namespace

class QuestionBankRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void aTeachersInsertIsAlwaysPublishedWithoutAReviewStatus();
    void aTeacherCannotChangeTheProtectedColumns_data();
    void aTeacherCannotChangeTheProtectedColumns();
    void aHeldQuestionIsNotUpdatedDirectly();
    void othersCannotWriteAQuestion();

    void favouritesAreOwnRowsOfVisibleQuestionsAndGoWithTheQuestion();

    void aReportWithdrawsTheQuestionAndTellsItsOwner();
    void aSecondOpenReportIsRefused();
    void aQuestionTheReporterCannotSeeCannotBeReported();

    void theOwnerSendsACorrectionWhileAReportIsOpen();
    void onlyTheOwnerWithAnOpenReportMaySendACorrection();
    void aMalformedCorrectionIsRefused_data();
    void aMalformedCorrectionIsRefused();

private:
    QString ownQuestion(const TestUser &owner, bool isPublic = true);
    QString fileReport(TestClient &reporter, const QString &questionId);
    std::optional<QString> column(const QString &questionId, const QString &name);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    TestScope m_scope;
    TestUser m_owner;
    TestUser m_other;
    std::unique_ptr<TestClient> m_ownerSession;
    std::unique_ptr<TestClient> m_otherSession;
};

// Fails the whole case when no test backend is configured; otherwise it also opens a direct
// database connection, which the tests use to read columns and to set states that a teacher's
// session is refused.
void QuestionBankRulesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// Each test gets a fresh scope and two new users, the owner and another teacher, each with a
// signed-in session, so no question or report from one test is seen by the next.
void QuestionBankRulesTest::init()
{
    m_scope = TestScope::unique();
    m_owner = awaitTask(m_backend->createUser());
    m_other = awaitTask(m_backend->createUser());
    m_ownerSession = awaitTask(m_backend->signIn(m_owner));
    m_otherSession = awaitTask(m_backend->signIn(m_other));
}

// Seeds the question through the test backend rather than the owner's session, with a fixed text;
// the tests compare against that text to show that a refused write left the question as it was.
QString QuestionBankRulesTest::ownQuestion(const TestUser &owner, bool isPublic)
{
    SeedQuestion question;
    question.id = uniqueQuestionId();
    question.ownerId = owner.id;
    question.scope = m_scope;
    question.isPublic = isPublic;
    question.text = u"ما عاصمة مصر؟"_s;
    seedQuestions(*m_backend, {question});
    return question.id;
}

// Files the report through the reporter's session, then reads report ids from the database in
// creation order and returns the newest. That matters once a question has an earlier, closed
// report. An empty string means no report row exists.
QString QuestionBankRulesTest::fileReport(TestClient &reporter, const QString &questionId)
{
    RestQuery target(u"question_reports"_s);
    awaitTask(reporter.client().insert(std::move(target), reportRow(questionId)));
    const auto rows = m_database->query(u"SELECT id::text FROM public.question_reports WHERE question_id = $1 ORDER BY created_at"_s,
                                        {questionId});
    return rows.isEmpty() ? QString() : rows.last().first().value_or(QString());
}

// Reads one column of a question as text; the result is empty both when the row is missing and
// when the column is NULL.
std::optional<QString> QuestionBankRulesTest::column(const QString &questionId, const QString &name)
{
    const auto rows = m_database->query(u"SELECT %1::text FROM public.questions WHERE id = $1"_s.arg(name), {questionId});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().first();
}

void QuestionBankRulesTest::aTeachersInsertIsAlwaysPublishedWithoutAReviewStatus()
{
    // The row asks for under_review and a published review status; the backend must store
    // published and NULL instead.
    QJsonObject row;
    row.insert(u"id"_s, uniqueQuestionId());
    row.insert(u"owner_id"_s, m_owner.id);
    row.insert(u"stage"_s, m_scope.stage);
    row.insert(u"text"_s, u"سؤال"_s);
    row.insert(u"is_public"_s, true);
    row.insert(u"moderation_status"_s, u"under_review"_s);
    row.insert(u"source_review_status"_s, u"published"_s);
    RestQuery target(u"questions"_s);
    awaitTask(m_ownerSession->client().insert(std::move(target), row));

    const QString id = row.value(u"id"_s).toString();
    QCOMPARE(column(id, u"moderation_status"_s), std::optional<QString>(u"published"_s));
    // An empty optional here means NULL, since the compare above already proved the row exists.
    QCOMPARE(column(id, u"source_review_status"_s), std::optional<QString>());
}

void QuestionBankRulesTest::aTeacherCannotChangeTheProtectedColumns_data()
{
    // Each row names one column a teacher may not change and a value for it; the update must be
    // refused with 403 and leave the column as it was.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("owner") << u"owner_id"_s << QJsonValue(u"00000000-0000-0000-0000-000000000001"_s);
    QTest::newRow("source") << u"source_type"_s << QJsonValue(u"arabic_general"_s);
    QTest::newRow("public flag") << u"is_public"_s << QJsonValue(false);
    QTest::newRow("stage") << u"stage"_s << QJsonValue(u"المتوسطة"_s);
    QTest::newRow("grade") << u"grade"_s << QJsonValue(u"الخامس"_s);
    QTest::newRow("period") << u"period"_s << QJsonValue(u"الفصل الثاني"_s);
    QTest::newRow("subject") << u"subject"_s << QJsonValue(u"الرياضيات"_s);
    QTest::newRow("moderation status") << u"moderation_status"_s << QJsonValue(u"reported"_s);
    QTest::newRow("review status") << u"source_review_status"_s << QJsonValue(u"published"_s);
}

void QuestionBankRulesTest::aTeacherCannotChangeTheProtectedColumns()
{
    QFETCH(QString, name);
    QFETCH(QJsonValue, value);

    const QString id = ownQuestion(m_owner);
    const std::optional<QString> before = column(id, name);
    RestQuery target(u"questions"_s);
    target.eq(u"id"_s, id);
    QJsonObject change;
    change.insert(name, value);
    try {
        awaitTask(m_ownerSession->client().update(std::move(target), change));
        QFAIL("the update was accepted");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), 403);
    }
    // Comparing with the value read before the update shows that nothing changed, including when
    // the column was NULL.
    QCOMPARE(column(id, name), before);

    // The columns a teacher edits stay open.
    RestQuery edit(u"questions"_s);
    // Asking for the id back makes the update return the rows it changed, so one row proves the
    // text edit went through.
    edit.eq(u"id"_s, id).select(u"id"_s);
    const QJsonArray edited
        = awaitTask(m_ownerSession->client().update(std::move(edit), QJsonObject{{u"text"_s, u"نص جديد"_s}}));
    QCOMPARE(edited.size(), 1);
}

void QuestionBankRulesTest::aHeldQuestionIsNotUpdatedDirectly()
{
    const QString id = ownQuestion(m_owner);
    // needs_changes is set directly in the database, since a teacher's session cannot set
    // moderation_status.
    m_database->execute(u"UPDATE public.questions SET moderation_status = 'needs_changes' WHERE id = '%1'"_s.arg(id));

    RestQuery target(u"questions"_s);
    target.eq(u"id"_s, id).select(u"id"_s);
    const QJsonArray updated
        = awaitTask(m_ownerSession->client().update(std::move(target), QJsonObject{{u"text"_s, u"تعديل"_s}}));
    // A held question is filtered out rather than refused: the update raises no error but matches
    // no rows, and the seeded text stays.
    QVERIFY(updated.isEmpty());
    QCOMPARE(column(id, u"text"_s), std::optional<QString>(u"ما عاصمة مصر؟"_s));
}

void QuestionBankRulesTest::othersCannotWriteAQuestion()
{
    const QString id = ownQuestion(m_owner);

    // Another teacher's update and delete also return no rows instead of failing, and an insert
    // naming the owner in owner_id throws. The unchanged text at the end shows that neither the
    // update nor the delete took effect.
    RestQuery update(u"questions"_s);
    update.eq(u"id"_s, id).select(u"id"_s);
    QVERIFY(awaitTask(m_otherSession->client().update(std::move(update), QJsonObject{{u"text"_s, u"x"_s}})).isEmpty());
    RestQuery remove(u"questions"_s);
    remove.eq(u"id"_s, id).select(u"id"_s);
    QVERIFY(awaitTask(m_otherSession->client().deleteRows(std::move(remove))).isEmpty());

    QJsonObject foreign;
    foreign.insert(u"id"_s, uniqueQuestionId());
    foreign.insert(u"owner_id"_s, m_owner.id);
    foreign.insert(u"text"_s, u"x"_s);
    RestQuery insert(u"questions"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_otherSession->client().insert(std::move(insert), foreign)));
    QCOMPARE(column(id, u"text"_s), std::optional<QString>(u"ما عاصمة مصر؟"_s));
}

void QuestionBankRulesTest::favouritesAreOwnRowsOfVisibleQuestionsAndGoWithTheQuestion()
{
    const QString shared = ownQuestion(m_owner);
    const QString privateOne = ownQuestion(m_owner, false);

    // Upserting the same favourite twice must leave a single row.
    RestQuery add(u"question_favorites"_s);
    awaitTask(m_otherSession->client().upsert(std::move(add),
                                              QJsonObject{{u"user_id"_s, m_other.id}, {u"question_id"_s, shared}}));
    RestQuery again(u"question_favorites"_s);
    awaitTask(m_otherSession->client().upsert(std::move(again),
                                              QJsonObject{{u"user_id"_s, m_other.id}, {u"question_id"_s, shared}}));
    QCOMPARE(m_database->query(u"SELECT count(*)::text FROM public.question_favorites WHERE question_id = $1"_s, {shared})
                 .first().first(),
             std::optional<QString>(u"1"_s));

    // A favourite of a private question the other teacher cannot see, and one claiming the owner's
    // user_id, are both refused.
    RestQuery hidden(u"question_favorites"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(m_otherSession->client().insert(
                                 std::move(hidden), QJsonObject{{u"user_id"_s, m_other.id}, {u"question_id"_s, privateOne}})));
    RestQuery forSomeoneElse(u"question_favorites"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(m_otherSession->client().insert(
                                 std::move(forSomeoneElse), QJsonObject{{u"user_id"_s, m_owner.id}, {u"question_id"_s, shared}})));

    // The owner sees none of the other teacher's favourites, even on the owner's own question.
    RestQuery ownersView(u"question_favorites"_s);
    ownersView.select();
    QVERIFY(awaitTask(m_ownerSession->client().select(std::move(ownersView))).isEmpty());

    // Deleting the question through the owner's session removes its favourites too, so the count
    // drops from 1 to 0.
    RestQuery remove(u"questions"_s);
    remove.eq(u"id"_s, shared);
    awaitTask(m_ownerSession->client().deleteRows(std::move(remove)));
    QCOMPARE(m_database->query(u"SELECT count(*)::text FROM public.question_favorites WHERE question_id = $1"_s, {shared})
                 .first().first(),
             std::optional<QString>(u"0"_s));
}

void QuestionBankRulesTest::aReportWithdrawsTheQuestionAndTellsItsOwner()
{
    const QString id = ownQuestion(m_owner);

    RestQuery target(u"question_reports"_s);
    QJsonObject row = reportRow(id, m_owner.id);   // a forged reporter is replaced by the caller
    // status and owner_id are forged as well; the stored report must still read reported and name
    // the question's owner.
    row.insert(u"status"_s, u"resolved"_s);
    row.insert(u"owner_id"_s, m_other.id);
    awaitTask(m_otherSession->client().insert(std::move(target), row));

    // The report must keep the trimmed details, the question's stage and subject, and the
    // question's text in original_snapshot, read here as text with ->>.
    const auto reports = m_database->query(
        u"SELECT reporter_id::text, owner_id::text, status, details, stage, subject, original_snapshot ->> 'text' "
        "FROM public.question_reports WHERE question_id = $1"_s,
        {id});
    QCOMPARE(reports.size(), 1);
    const QList<std::optional<QString>> report = reports.first();
    QCOMPARE(report.at(0), std::optional<QString>(m_other.id));
    QCOMPARE(report.at(1), std::optional<QString>(m_owner.id));
    QCOMPARE(report.at(2), std::optional<QString>(u"reported"_s));
    QCOMPARE(report.at(3), std::optional<QString>(u"الإجابة خطأ"_s));
    QCOMPARE(report.at(4), std::optional<QString>(m_scope.stage));
    QCOMPARE(report.at(5), std::optional<QString>(m_scope.subject));
    QCOMPARE(report.at(6), std::optional<QString>(u"ما عاصمة مصر؟"_s));

    // Filing the report withdraws the question: its status turns to reported and the reporter can
    // no longer select it.
    QCOMPARE(column(id, u"moderation_status"_s), std::optional<QString>(u"reported"_s));
    RestQuery othersView(u"questions"_s);
    othersView.select(u"id"_s).eq(u"id"_s, id);
    QVERIFY(awaitTask(m_otherSession->client().select(std::move(othersView))).isEmpty());

    // The owner must receive exactly one notification tied to the question, of type
    // question_reported.
    RestQuery notifications(u"user_notifications"_s);
    notifications.select().eq(u"related_question_id"_s, id);
    const QJsonArray told = awaitTask(m_ownerSession->client().select(std::move(notifications)));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().toObject().value(u"notification_type"_s).toString(), u"question_reported"_s);
}

void QuestionBankRulesTest::aSecondOpenReportIsRefused()
{
    const QString id = ownQuestion(m_owner);
    // This first report, by the other teacher, stays open until the direct update below.
    fileReport(*m_otherSession, id);

    const TestUser third = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> thirdSession = awaitTask(m_backend->signIn(third));
    // Both the first reporter and a third teacher are refused while that report is open; the
    // RestQuery is built inside the loop because each insert moves it.
    for (TestClient *reporter : {m_otherSession.get(), thirdSession.get()}) {
        RestQuery target(u"question_reports"_s);
        try {
            awaitTask(reporter->client().insert(std::move(target), reportRow(id)));
            QFAIL("a second open report was accepted");
        } catch (const BackendError &error) {
            QCOMPARE(error.message(), openReportMessage);
        }
    }

    // Once the report is closed, the question can be reported again.
    m_database->execute(u"UPDATE public.question_reports SET status = 'dismissed' WHERE question_id = '%1';"
                        "UPDATE public.questions SET moderation_status = 'published' WHERE id = '%1'"_s.arg(id));
    // fileReport returns the newest id, so a non-empty result shows a new report was stored after
    // the dismissed one.
    QVERIFY(!fileReport(*thirdSession, id).isEmpty());
}

void QuestionBankRulesTest::aQuestionTheReporterCannotSeeCannotBeReported()
{
    // Neither a private question of another teacher nor an id with no question may be reported,
    // and the refused report leaves the private question published.
    const QString privateOne = ownQuestion(m_owner, false);
    RestQuery target(u"question_reports"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(m_otherSession->client().insert(std::move(target), reportRow(privateOne))));
    RestQuery missing(u"question_reports"_s);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(m_otherSession->client().insert(std::move(missing), reportRow(u"no-such-question"_s))));
    QCOMPARE(column(privateOne, u"moderation_status"_s), std::optional<QString>(u"published"_s));
}

void QuestionBankRulesTest::theOwnerSendsACorrectionWhileAReportIsOpen()
{
    const QString id = ownQuestion(m_owner);
    const QString reportId = fileReport(*m_otherSession, id);

    // The correction is a call to submit_question_correction with the question id and the proposed
    // fields.
    QJsonObject parameters{{u"p_question_id"_s, id}, {u"p_proposed"_s, proposal()}};
    awaitTask(m_ownerSession->client().rpc(u"submit_question_correction"_s, parameters));

    // The report moves to awaiting_review, keeps the proposal and records that the owner answered,
    // while the question only turns under_review and keeps its seeded text.
    const auto report = m_database->query(
        u"SELECT status, proposed_snapshot ->> 'text', (owner_responded_at IS NOT NULL)::text FROM public.question_reports "
        "WHERE id = $1::uuid"_s,
        {reportId});
    QCOMPARE(report.first().at(0), std::optional<QString>(u"awaiting_review"_s));
    QCOMPARE(report.first().at(1), std::optional<QString>(u"نص مصحح"_s));
    QCOMPARE(report.first().at(2), std::optional<QString>(u"true"_s));
    QCOMPARE(column(id, u"moderation_status"_s), std::optional<QString>(u"under_review"_s));
    QCOMPARE(column(id, u"text"_s), std::optional<QString>(u"ما عاصمة مصر؟"_s));

    // A second proposal while the first awaits review replaces it.
    QJsonObject second = proposal();
    second.insert(u"text"_s, u"نص مصحح ثانٍ"_s);
    awaitTask(m_ownerSession->client().rpc(u"submit_question_correction"_s,
                                           QJsonObject{{u"p_question_id"_s, id}, {u"p_proposed"_s, second}}));
    // The second proposal is stored on the same report id, so a report holds one pending proposal
    // at a time.
    QCOMPARE(m_database->query(u"SELECT proposed_snapshot ->> 'text' FROM public.question_reports WHERE id = $1::uuid"_s,
                               {reportId})
                 .first().first(),
             std::optional<QString>(u"نص مصحح ثانٍ"_s));
}

void QuestionBankRulesTest::onlyTheOwnerWithAnOpenReportMaySendACorrection()
{
    // A correction is refused for a question with no open report, from the teacher who filed the
    // report, and from a client no test user signed in to; the reported status is left as it was.
    const QString unreported = ownQuestion(m_owner);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(m_ownerSession->client().rpc(
                                 u"submit_question_correction"_s,
                                 QJsonObject{{u"p_question_id"_s, unreported}, {u"p_proposed"_s, proposal()}})));

    const QString reported = ownQuestion(m_owner);
    fileReport(*m_otherSession, reported);
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(m_otherSession->client().rpc(
                                 u"submit_question_correction"_s,
                                 QJsonObject{{u"p_question_id"_s, reported}, {u"p_proposed"_s, proposal()}})));
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(nobody->client().rpc(
                                 u"submit_question_correction"_s,
                                 QJsonObject{{u"p_question_id"_s, reported}, {u"p_proposed"_s, proposal()}})));
    QCOMPARE(column(reported, u"moderation_status"_s), std::optional<QString>(u"reported"_s));
}

void QuestionBankRulesTest::aMalformedCorrectionIsRefused_data()
{
    QTest::addColumn<QJsonValue>("proposed");

    // changed copies the valid proposal and breaks one key: an undefined value removes the key,
    // and any other value replaces or adds it.
    const auto changed = [](const QString &key, const QJsonValue &value) {
        QJsonObject p = proposal();
        if (value.isUndefined())
            p.remove(key);
        else
            p.insert(key, value);
        return QJsonValue(p);
    };
    QTest::newRow("keys/one missing") << changed(u"image_path"_s, QJsonValue(QJsonValue::Undefined));
    QTest::newRow("keys/one extra") << changed(u"moderation_status"_s, u"published"_s);
    QTest::newRow("shape/not a record") << QJsonValue(QJsonArray{proposal()});
    QTest::newRow("type/unknown") << changed(u"type"_s, u"essay"_s);
    // The string "[]" looks like a list but is text, so options must be a real JSON array.
    QTest::newRow("options/not a list") << changed(u"options"_s, u"[]"_s);
    QTest::newRow("options/a number inside") << changed(u"options"_s, QJsonArray{QJsonObject{}, 3});
    // Units 0 and 11 are refused while the proposal's "2" passes, and unit must be text, not a
    // number.
    QTest::newRow("unit/eleven") << changed(u"unit"_s, u"11"_s);
    QTest::newRow("unit/zero") << changed(u"unit"_s, u"0"_s);
    QTest::newRow("unit/a number, not text") << changed(u"unit"_s, 3);
    QTest::newRow("text/a list") << changed(u"text"_s, QJsonArray{});
}

void QuestionBankRulesTest::aMalformedCorrectionIsRefused()
{
    QFETCH(QJsonValue, proposed);

    const QString id = ownQuestion(m_owner);
    const QString reportId = fileReport(*m_otherSession, id);
    try {
        awaitTask(m_ownerSession->client().rpc(u"submit_question_correction"_s,
                                               QJsonObject{{u"p_question_id"_s, id}, {u"p_proposed"_s, proposed}}));
        QFAIL("the correction was accepted");
    } catch (const BackendError &error) {
        // 22023 is PostgreSQL's invalid_parameter_value code, so every malformed row must fail
        // with this same code.
        QCOMPARE(error.code(), u"22023"_s);
    }
    // A refused correction must leave the report reported instead of moving it to awaiting_review.
    QCOMPARE(m_database->query(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, {reportId})
                 .first().first(),
             std::optional<QString>(u"reported"_s));
}

// The rules are checked over HTTP and SQL only, so no GUI application object is needed.
QTEST_GUILESS_MAIN(QuestionBankRulesTest)
#include "question_bank_rules_test.moc"
