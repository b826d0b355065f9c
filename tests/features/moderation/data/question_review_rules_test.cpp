// The backend's rules for reviewing reported questions, proven through the same HTTP API the program uses, with a
// teacher, the reporter, the question's owner, moderators of the question's subject, of another subject and switched
// off, a general moderator, an administrator and a super administrator: who reads which report and its history, and
// what each decision, message and self-approval does to the report, the question, the history and the owner.

#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_errors.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Indexes both m_users and m_sessions. The nobody slot is never given a user account: the loops in
// initTestCase start at teacher, and nobody only gets a client that never signs in. callerCount
// must stay last because it sizes both arrays.
enum Caller {
    nobody,
    teacher,
    reporter,
    owner,
    otherSubjectModerator,
    subjectModerator,
    disabledModerator,
    generalModerator,
    admin,
    superAdmin,
    callerCount
};

// Every question fileReport seeds starts with originalText. Tests compare against it to prove a
// refused or non-approving call left the wording alone. proposedText is what proposal() carries,
// so it is the text expected after an approved correction.
const QString originalText = u"كم عدد أرجل الحشرة؟"_s;
const QString proposedText = u"كم عدد أرجل الحشرة البالغة؟"_s;

// Builds the corrected question sent to submit_question_correction. After an approval,
// aDecisionIsCheckedAndApplied expects unit, correct answer and first option text joined with '|'
// to equal its fixed string. Changing unit, correct or option A here means changing that
// expectation too.
QJsonObject proposal()
{
    return QJsonObject{{u"unit"_s, u"3"_s},
                       {u"text"_s, proposedText},
                       {u"type"_s, u"multiple_choice"_s},
                       {u"options"_s,
                        QJsonArray{QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"ست"_s}, {u"is_correct"_s, true}},
                                   QJsonObject{{u"id"_s, u"B"_s}, {u"text"_s, u"ثماني"_s}, {u"is_correct"_s, false}}}},
                       {u"correct"_s, u"ست"_s},
                       {u"image_path"_s, QJsonValue(QJsonValue::Null)}};
}

// Returned by fileReport. questionId is used against the questions table; reportId is the report's
// uuid as text, used against reports, history events and notifications.
struct Filed {
    QString questionId;
    QString reportId;
};

// How a call ended: 0 when it was accepted, else the HTTP status, with the backend's message.
struct Outcome {
    // Stays 0 when the procedure returned without throwing, so tests compare it directly with a
    // refusal column where 0 means accepted.
    int status = 0;
    QString message;
};

} // namespace

// Builds every account, moderator assignment and session once in initTestCase. Each test row then
// seeds its own question and report through fileReport, so no row sees another row's report,
// history or notifications.
class QuestionReviewRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must run first: every test indexes m_users, m_sessions and m_scope, which only this slot
    // fills.
    void initTestCase();

    void filingStartsTheHistoryAndTellsOwnerAndAdministrators();
    void nobodyReportsTheirOwnQuestion();
    void theOwnersCorrectionIsRecorded();

    void reportsAndTheirHistoryAreReadWithinTheReviewScope_data();
    void reportsAndTheirHistoryAreReadWithinTheReviewScope();

    void aDecisionIsCheckedAndApplied_data();
    void aDecisionIsCheckedAndApplied();
    void aReviewerWritesToTheOwner_data();
    void aReviewerWritesToTheOwner();
    void selfApprovalNeedsASuperAdministratorAloneWithTheirQuestion_data();
    void selfApprovalNeedsASuperAdministratorAloneWithTheirQuestion();

    void aBadReportIdIsTheClientsMistake_data();
    void aBadReportIdIsTheClientsMistake();
    void ofTwoDecisionsAtOnceTheSecondIsRefused();
    void clientsCannotWriteReportsOrHistory_data();
    void clientsCannotWriteReportsOrHistory();

private:
    // Returns the ids of a new report brought to the named state. questionOwner lets the
    // self-approval tests make administrators or moderators own the reported question.
    Filed fileReport(const QString &state, Caller questionOwner = owner);
    // Runs a procedure as the given caller and turns a BackendError into an Outcome instead of
    // failing, so refusals can be compared.
    Outcome call(Caller caller, const QString &procedure, const QJsonObject &parameters);
    // Reads one text value straight from the database with a bound parameter, bypassing the API's
    // access rules.
    QString value(const QString &sql, const QString &parameter);
    // The report's history as "action:note" strings in creation order.
    QStringList events(const QString &reportId);
    // Notification types the question owner received for one report, in creation order.
    QStringList ownerNotifications(const Filed &filed, Caller questionOwner = owner);

    // Null until initTestCase; fromEnvironment gives nothing when no backend was started.
    std::unique_ptr<TestBackend> m_backend;
    // Direct connection used for seeding states and for reading rows the callers themselves may
    // not see.
    std::unique_ptr<TestDatabase> m_database;
    // Unique per run so catalog entries, questions and moderator scopes don't collide with other
    // runs sharing the database.
    TestScope m_scope;
    // Indexed by Caller; the nobody entry stays default-constructed.
    TestUser m_users[callerCount];
    // One signed-in client per caller, plus an anonymous one in the nobody slot.
    std::unique_ptr<TestClient> m_sessions[callerCount];
};

void QuestionReviewRulesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Aborts the whole test case; nothing below works without a backend.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_scope = TestScope::unique();
    // Catalog entry for the scope's own subject, which the subject moderator and the switched-off
    // moderator are tied to.
    const QString subjectEntry = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
    // Same stage, grade and period: only the subject differs.
    const QString otherEntry = awaitTask(
        m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, u"الرياضيات"_s));

    // Starts at teacher so the nobody slot gets no account.
    for (int caller = teacher; caller < callerCount; ++caller) {
        // Only admin and superAdmin get a role in app metadata; every other caller is a plain user
        // whose powers come, if at all, from the moderator rows below.
        QJsonObject appMetadata;
        if (caller == admin)
            appMetadata.insert(u"role"_s, u"admin"_s);
        else if (caller == superAdmin)
            appMetadata.insert(u"role"_s, u"super_admin"_s);
        m_users[caller] = awaitTask(m_backend->createUser(appMetadata));
    }
    // Adds a question_moderators row with the given role and enabled flag through the backend's
    // service client rather than a signed-in session, then links the user to a catalog entry
    // unless entry is empty.
    const auto assign = [this](Caller caller, const QString &role, bool enabled, const QString &entry) {
        RestQuery moderators(u"question_moderators"_s);
        awaitTask(m_backend->service().insert(
            std::move(moderators),
            QJsonObject{{u"user_id"_s, m_users[caller].id}, {u"role"_s, role}, {u"enabled"_s, enabled}}));
        // The general moderator is assigned with an empty entry, so they get a moderator row but
        // no subject link.
        if (entry.isEmpty())
            return;
        RestQuery subjects(u"question_moderator_subjects"_s);
        awaitTask(m_backend->service().insert(
            std::move(subjects), QJsonObject{{u"user_id"_s, m_users[caller].id}, {u"subject_catalog_id"_s, entry}}));
    };
    assign(subjectModerator, u"subject"_s, true, subjectEntry);
    assign(otherSubjectModerator, u"subject"_s, true, otherEntry);
    // Same subject as the working subject moderator, differing only in the enabled flag. Any
    // refusal this caller meets is therefore owed to being switched off.
    assign(disabledModerator, u"subject"_s, false, subjectEntry);
    assign(generalModerator, u"general"_s, true, QString());

    // Opened without signing in; calls through it arrive unauthenticated, which the tables expect
    // to end in 401.
    m_sessions[nobody] = awaitTask(m_backend->openClient());
    for (int caller = teacher; caller < callerCount; ++caller)
        m_sessions[caller] = awaitTask(m_backend->signIn(m_users[caller]));
}

// A question of questionOwner in the test's scope, reported by the reporter and brought to the state:
// reported, awaiting_review, awaiting_review/no proposal, needs_changes, resolved or dismissed.
Filed QuestionReviewRulesTest::fileReport(const QString &state, Caller questionOwner)
{
    // Seeds the question directly with the original wording. Other tests expect a freshly seeded
    // question to read as published.
    SeedQuestion question;
    question.id = uniqueQuestionId();
    question.ownerId = m_users[questionOwner].id;
    question.scope = m_scope;
    question.text = originalText;
    seedQuestions(*m_backend, {question});

    // Filed through the reporter's own session, so the backend's filing path runs and records the
    // first history event and notifications as it would for a real user.
    RestQuery target(u"question_reports"_s);
    awaitTask(m_sessions[reporter]->client().insert(std::move(target),
                                                    QJsonObject{{u"question_id"_s, question.id},
                                                                {u"reason"_s, u"wrong_answer"_s},
                                                                {u"details"_s, u"الإجابة خطأ"_s}}));
    // Looks the report up by question id. This finds exactly one row because each call seeds a
    // fresh question and files one report on it.
    const Filed filed{question.id,
                      value(u"SELECT id::text FROM public.question_reports WHERE question_id = $1"_s, question.id)};

    // Both states go through the owner's real correction call, so a proposal is stored and an
    // owner_correction_submitted event is recorded. For needs_changes, the statuses are then
    // overwritten below.
    if (state == u"awaiting_review" || state == u"needs_changes") {
        awaitTask(m_sessions[questionOwner]->client().rpc(
            u"submit_question_correction"_s,
            QJsonObject{{u"p_question_id"_s, question.id}, {u"p_proposed"_s, proposal()}}));
    }
    // Writes both statuses by SQL, bypassing the review procedures, so no history event or
    // notification is added for the forced state. Values are pasted in with arg; they are only ids
    // and status words made by this test.
    const auto setStatus = [&](const QString &reportStatus, const QString &questionStatus) {
        m_database->execute(u"UPDATE public.question_reports SET status = '%1' WHERE id = '%2';"
                            "UPDATE public.questions SET moderation_status = '%3' WHERE id = '%4'"_s.arg(
                                reportStatus, filed.reportId, questionStatus, question.id));
    };
    // "awaiting_review/no proposal" reaches awaiting_review with no correction stored. resolved
    // and dismissed put the question back to published. "reported", or any unlisted state, leaves
    // the report as filed.
    if (state == u"awaiting_review/no proposal")
        setStatus(u"awaiting_review"_s, u"under_review"_s);
    else if (state == u"needs_changes")
        setStatus(u"needs_changes"_s, u"needs_changes"_s);
    else if (state == u"resolved" || state == u"dismissed")
        setStatus(state, u"published"_s);
    return filed;
}

Outcome QuestionReviewRulesTest::call(Caller caller, const QString &procedure, const QJsonObject &parameters)
{
    // Only BackendError is caught; any other exception leaves the test.
    try {
        awaitTask(m_sessions[caller]->client().rpc(procedure, parameters));
        return {};
    } catch (const BackendError &error) {
        return {error.status(), error.message()};
    }
}

QString QuestionReviewRulesTest::value(const QString &sql, const QString &parameter)
{
    // Returns an empty string when no row matches or when the first column is SQL null. Callers
    // therefore can't tell a missing row from a null value.
    const auto rows = m_database->query(sql, {parameter});
    return rows.isEmpty() ? QString() : rows.first().first().value_or(QString());
}

QStringList QuestionReviewRulesTest::events(const QString &reportId)
{
    QStringList actions;
    // In SQL, text joined with || to a null note gives null, which shows up here as an empty
    // entry. Expectations such as "owner_correction_submitted:" depend on the backend storing an
    // empty note as empty text.
    const auto rows = m_database->query(
        u"SELECT action || ':' || note FROM public.question_moderation_events WHERE report_id = $1::uuid "
        "ORDER BY created_at"_s,
        {reportId});
    for (const auto &row : rows)
        actions.append(row.first().value_or(QString()));
    return actions;
}

QStringList QuestionReviewRulesTest::ownerNotifications(const Filed &filed, Caller questionOwner)
{
    QStringList types;
    // Filters on both report and owner. Notifications the same report sends to other users, such
    // as the reporter, are not counted.
    const auto rows = m_database->query(
        u"SELECT notification_type FROM public.user_notifications WHERE related_report_id = $1 AND user_id = $2::uuid "
        "ORDER BY created_at"_s,
        {filed.reportId, m_users[questionOwner].id});
    for (const auto &row : rows)
        types.append(row.first().value_or(QString()));
    return types;
}

void QuestionReviewRulesTest::filingStartsTheHistoryAndTellsOwnerAndAdministrators()
{
    const Filed filed = fileReport(u"reported"_s);

    // Exactly one event right after filing: the report itself, with the reporter's details as its
    // note.
    QCOMPARE(events(filed.reportId), QStringList{u"reported:الإجابة خطأ"_s});
    QCOMPARE(value(u"SELECT actor_id::text FROM public.question_moderation_events WHERE report_id = $1::uuid"_s,
                   filed.reportId),
             m_users[reporter].id);
    // The event's snapshot holds the question's wording as it was when reported.
    QCOMPARE(value(u"SELECT snapshot ->> 'text' FROM public.question_moderation_events WHERE report_id = $1::uuid"_s,
                   filed.reportId),
             originalText);

    // The owner is told exactly once, with a notification type naming the report.
    const QStringList told = ownerNotifications(filed);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains(u"reported"_s));

    // Administrators are told through a separate table keyed by the report id, with exactly one
    // row per filing.
    const auto administrators = m_database->query(
        u"SELECT notification_type, related_entity_type FROM public.admin_notifications WHERE related_entity_id = $1"_s,
        {filed.reportId});
    QCOMPARE(administrators.size(), 1);
    QVERIFY(administrators.first().at(0).value_or(QString()).contains(u"question_report"_s));
    QCOMPARE(administrators.first().at(1), std::optional<QString>(u"question_report"_s));
}

void QuestionReviewRulesTest::nobodyReportsTheirOwnQuestion()
{
    // Run for a plain owner and for an administrator, showing the administrator role grants no
    // exception for one's own question.
    for (const Caller questionOwner : {owner, admin}) {
        SeedQuestion question;
        question.id = uniqueQuestionId();
        question.ownerId = m_users[questionOwner].id;
        question.scope = m_scope;
        seedQuestions(*m_backend, {question});

        RestQuery target(u"question_reports"_s);
        try {
            awaitTask(m_sessions[questionOwner]->client().insert(
                std::move(target), QJsonObject{{u"question_id"_s, question.id}, {u"reason"_s, u"other"_s}}));
            QFAIL("a report on one's own question was filed");
        } catch (const BackendError &error) {
            QCOMPARE(error.status(), 403);
        }
        // The refusal must leave no report behind and the question's status untouched.
        QCOMPARE(value(u"SELECT count(*)::text FROM public.question_reports WHERE question_id = $1"_s, question.id),
                 u"0"_s);
        QCOMPARE(value(u"SELECT moderation_status FROM public.questions WHERE id = $1"_s, question.id), u"published"_s);
    }
}

void QuestionReviewRulesTest::theOwnersCorrectionIsRecorded()
{
    const Filed filed = fileReport(u"awaiting_review"_s);
    // The correction adds a second event with an empty note after the filing event.
    QCOMPARE(events(filed.reportId), (QStringList{u"reported:الإجابة خطأ"_s, u"owner_correction_submitted:"_s}));
    QCOMPARE(value(u"SELECT actor_id::text FROM public.question_moderation_events "
                   "WHERE report_id = $1::uuid AND action = 'owner_correction_submitted'"_s,
                   filed.reportId),
             m_users[owner].id);
    // Unlike the filing event, this snapshot holds the proposed wording rather than the original.
    QCOMPARE(value(u"SELECT snapshot ->> 'text' FROM public.question_moderation_events "
                   "WHERE report_id = $1::uuid AND action = 'owner_correction_submitted'"_s,
                   filed.reportId),
             proposedText);

    // A second proposal while the first awaits review is a second step of the history.
    awaitTask(m_sessions[owner]->client().rpc(
        u"submit_question_correction"_s,
        QJsonObject{{u"p_question_id"_s, filed.questionId}, {u"p_proposed"_s, proposal()}}));
    // Reported, first correction, second correction: three events.
    QCOMPARE(events(filed.reportId).size(), 3);
}

void QuestionReviewRulesTest::reportsAndTheirHistoryAreReadWithinTheReviewScope_data()
{
    // Stored as int because QTest data columns take plain types; the test casts back with
    // Caller(caller).
    QTest::addColumn<int>("caller");
    QTest::addColumn<bool>("reads");

    QTest::newRow("refused/teacher") << int(teacher) << false;
    QTest::newRow("refused/reporter") << int(reporter) << false;
    QTest::newRow("refused/owner") << int(owner) << false;
    QTest::newRow("refused/moderator of another subject") << int(otherSubjectModerator) << false;
    QTest::newRow("refused/switched-off moderator of the subject") << int(disabledModerator) << false;
    QTest::newRow("allowed/moderator of the subject") << int(subjectModerator) << true;
    QTest::newRow("allowed/general moderator") << int(generalModerator) << true;
    QTest::newRow("allowed/administrator") << int(admin) << true;
    QTest::newRow("allowed/super administrator") << int(superAdmin) << true;
}

void QuestionReviewRulesTest::reportsAndTheirHistoryAreReadWithinTheReviewScope()
{
    QFETCH(int, caller);
    QFETCH(bool, reads);

    const Filed filed = fileReport(u"awaiting_review"_s);
    BackendClient &client = m_sessions[caller]->client();
    RestQuery reports(u"question_reports"_s);
    reports.select().eq(u"id"_s, filed.reportId);
    // A refused read is not an error: the filtered select simply returns no rows, hence 0 rather
    // than an exception.
    QCOMPARE(awaitTask(client.select(std::move(reports))).size(), reads ? 1 : 0);
    RestQuery history(u"question_moderation_events"_s);
    history.select().eq(u"report_id"_s, filed.reportId);
    // Two events because the report was brought to awaiting_review: the filing and the owner's
    // correction.
    QCOMPARE(awaitTask(client.select(std::move(history))).size(), reads ? 2 : 0);

    // A report in another subject of the same grade is not the subject moderator's.
    if (caller == subjectModerator) {
        SeedQuestion elsewhere;
        elsewhere.id = uniqueQuestionId();
        elsewhere.ownerId = m_users[owner].id;
        elsewhere.scope = m_scope;
        // Points at the second catalog subject made in initTestCase, which the other-subject
        // moderator is tied to.
        elsewhere.scope.subject = u"الرياضيات"_s;
        seedQuestions(*m_backend, {elsewhere});
        RestQuery target(u"question_reports"_s);
        awaitTask(m_sessions[reporter]->client().insert(
            std::move(target), QJsonObject{{u"question_id"_s, elsewhere.id}, {u"reason"_s, u"wording"_s}}));
        RestQuery other(u"question_reports"_s);
        other.select().eq(u"question_id"_s, elsewhere.id);
        // The subject moderator sees nothing of a report outside their subject even within the
        // same stage, grade and period.
        QVERIFY(awaitTask(client.select(std::move(other))).isEmpty());
        RestQuery byOtherModerator(u"question_reports"_s);
        byOtherModerator.select().eq(u"question_id"_s, elsewhere.id);
        // The other subject's moderator does see it, proving the empty result above is a scope
        // refusal and not a missing report.
        QCOMPARE(awaitTask(m_sessions[otherSubjectModerator]->client().select(std::move(byOtherModerator))).size(), 1);
    }
}

void QuestionReviewRulesTest::aDecisionIsCheckedAndApplied_data()
{
    // Codes in refusal: 401 unauthenticated, 403 caller not allowed, 409 report in the wrong
    // state, 400 bad input.
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("refusal"); // 0: accepted
    // When accepted: the report's status, the question's status and text, and a word of the owner's notification.
    QTest::addColumn<QString>("reportStatus");
    QTest::addColumn<QString>("questionStatus");
    QTest::addColumn<QString>("questionText");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("told");

    // Padded with spaces on purpose: accepted rows expect the stored reviewer note and event note
    // to be the trimmed text.
    const QString note = u"  شكرًا على التصحيح  "_s;
    QTest::newRow("refused/nobody signed in") << int(nobody) << u"awaiting_review"_s << u"approve_correction"_s << note
                                              << 401 << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("refused/teacher") << int(teacher) << u"reported"_s << u"request_changes"_s << note << 403
                                     << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("refused/reporter") << int(reporter) << u"reported"_s << u"dismiss_report"_s << note << 403
                                      << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("refused/owner") << int(owner) << u"awaiting_review"_s << u"approve_correction"_s << note << 403
                                   << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("refused/moderator of another subject")
        << int(otherSubjectModerator) << u"awaiting_review"_s << u"approve_correction"_s << note << 403 << QString()
        << QString() << QString() << QString() << QString();
    QTest::newRow("refused/switched-off moderator")
        << int(disabledModerator) << u"awaiting_review"_s << u"dismiss_report"_s << note << 403 << QString()
        << QString() << QString() << QString() << QString();
    // approve_correction is refused with 409 from reported, from awaiting_review without a stored
    // proposal, from needs_changes and, via the closed rows below, from any closed report.
    QTest::newRow("refused/approve before a correction")
        << int(admin) << u"reported"_s << u"approve_correction"_s << note << 409 << QString() << QString() << QString()
        << QString() << QString();
    QTest::newRow("refused/approve without a proposal")
        << int(subjectModerator) << u"awaiting_review/no proposal"_s << u"approve_correction"_s << note << 409
        << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("refused/approve after changes were asked")
        << int(admin) << u"needs_changes"_s << u"approve_correction"_s << note << 409 << QString() << QString()
        << QString() << QString() << QString();
    QTest::newRow("refused/dismiss a resolved report")
        << int(admin) << u"resolved"_s << u"dismiss_report"_s << note << 409 << QString() << QString() << QString()
        << QString() << QString();
    QTest::newRow("refused/changes on a dismissed report")
        << int(superAdmin) << u"dismissed"_s << u"request_changes"_s << note << 409 << QString() << QString()
        << QString() << QString() << QString();
    // A note of only whitespace and a newline counts as missing, so request_changes is refused.
    QTest::newRow("refused/changes without a note")
        << int(admin) << u"reported"_s << u"request_changes"_s << u"  \n "_s << 400 << QString() << QString()
        << QString() << QString() << QString();
    // A null QString note counts as missing for dismissal too. Only approval accepts an empty
    // note, as the super administrator row below shows.
    QTest::newRow("refused/dismiss without a note")
        << int(generalModerator) << u"awaiting_review"_s << u"dismiss_report"_s << QString() << 400 << QString()
        << QString() << QString() << QString() << QString();
    QTest::newRow("refused/unknown decision") << int(admin) << u"awaiting_review"_s << u"publish"_s << note << 400
                                              << QString() << QString() << QString() << QString() << QString();

    QTest::newRow("approve/moderator of the subject")
        << int(subjectModerator) << u"awaiting_review"_s << u"approve_correction"_s << note << 0 << u"resolved"_s
        << u"published"_s << proposedText << u"correction_approved:شكرًا على التصحيح"_s << u"approved"_s;
    QTest::newRow("approve/super administrator, empty note")
        << int(superAdmin) << u"awaiting_review"_s << u"approve_correction"_s << QString() << 0 << u"resolved"_s
        << u"published"_s << proposedText << u"correction_approved:"_s << u"approved"_s;
    // Asking for changes works from reported and from awaiting_review without a proposal. Both the
    // report and the question become needs_changes, and the wording stays original.
    QTest::newRow("changes/moderator of the subject, before a correction")
        << int(subjectModerator) << u"reported"_s << u"request_changes"_s << note << 0 << u"needs_changes"_s
        << u"needs_changes"_s << originalText << u"changes_requested:شكرًا على التصحيح"_s << u"changes"_s;
    QTest::newRow("changes/administrator, awaiting without a proposal")
        << int(admin) << u"awaiting_review/no proposal"_s << u"request_changes"_s << note << 0 << u"needs_changes"_s
        << u"needs_changes"_s << originalText << u"changes_requested:شكرًا على التصحيح"_s << u"changes"_s;
    // Dismissal returns the question to published with its original wording, even when a
    // correction was waiting.
    QTest::newRow("dismiss/general moderator, a correction awaiting review")
        << int(generalModerator) << u"awaiting_review"_s << u"dismiss_report"_s << note << 0 << u"dismissed"_s
        << u"published"_s << originalText << u"report_dismissed:شكرًا على التصحيح"_s << u"dismissed"_s;
    QTest::newRow("dismiss/administrator, changes asked")
        << int(admin) << u"needs_changes"_s << u"dismiss_report"_s << note << 0 << u"dismissed"_s << u"published"_s
        << originalText << u"report_dismissed:شكرًا على التصحيح"_s << u"dismissed"_s;
}

void QuestionReviewRulesTest::aDecisionIsCheckedAndApplied()
{
    QFETCH(int, caller);
    QFETCH(QString, state);
    QFETCH(QString, decision);
    QFETCH(QString, note);
    QFETCH(int, refusal);
    QFETCH(QString, reportStatus);
    QFETCH(QString, questionStatus);
    QFETCH(QString, questionText);
    QFETCH(QString, event);
    QFETCH(QString, told);

    // Each row seeds its own report, so the "before" values below belong to this row only.
    const Filed filed = fileReport(state);
    const QString statusBefore = value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s,
                                       filed.reportId);
    const QString questionStatusBefore = value(u"SELECT moderation_status FROM public.questions WHERE id = $1"_s,
                                               filed.questionId);
    const QStringList eventsBefore = events(filed.reportId);
    const QStringList toldBefore = ownerNotifications(filed);

    const Outcome outcome = call(
        Caller(caller), u"review_question_report"_s,
        QJsonObject{{u"p_report_id"_s, filed.reportId}, {u"p_decision"_s, decision}, {u"p_note"_s, note}});
    // A refused call is expected to throw; an accepted one returns and keeps status 0.
    QCOMPARE(outcome.status, refusal);

    const QString questionTextAfter = value(u"SELECT text FROM public.questions WHERE id = $1"_s, filed.questionId);
    if (refusal != 0) {
        // A reviewer's refusal says why in words of its own, not the database's.
        if (caller != nobody)
            QVERIFY2(!outcome.message.contains(u"permission denied"_s), qPrintable(outcome.message));
        // A refused decision must leave report status, question status, wording, history and owner
        // notifications exactly as before.
        QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId),
                 statusBefore);
        QCOMPARE(value(u"SELECT moderation_status FROM public.questions WHERE id = $1"_s, filed.questionId),
                 questionStatusBefore);
        QCOMPARE(questionTextAfter, originalText);
        QCOMPARE(events(filed.reportId), eventsBefore);
        QCOMPARE(ownerNotifications(filed), toldBefore);
        return;
    }
    QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId), reportStatus);
    // Reviewer id, trimmed note and a reviewed_at flag are joined with '|', for example "<caller
    // id>|<trimmed note>|true". For the empty-note approval this becomes "<caller id>||true",
    // which only matches if the note is stored as empty text, since a null would null the whole
    // string.
    QCOMPARE(value(u"SELECT reviewer_id::text || '|' || reviewer_note || '|' || (reviewed_at IS NOT NULL)::text "
                   "FROM public.question_reports WHERE id = $1::uuid"_s,
                   filed.reportId),
             m_users[caller].id + u'|' + note.trimmed() + u"|true"_s);
    QCOMPARE(value(u"SELECT moderation_status FROM public.questions WHERE id = $1"_s, filed.questionId),
             questionStatus);
    QCOMPARE(questionTextAfter, questionText);
    // Approval copies unit, correct answer and options from the proposal, not only the wording.
    if (decision == u"approve_correction") {
        QCOMPARE(value(u"SELECT unit || '|' || correct || '|' || (options -> 0 ->> 'text') FROM public.questions "
                       "WHERE id = $1"_s,
                       filed.questionId),
                 u"3|ست|ست"_s);
    }
    const QStringList history = events(filed.reportId);
    // Each accepted decision adds exactly one event, its last, made by the caller.
    QCOMPARE(history.size(), eventsBefore.size() + 1);
    QCOMPARE(history.last(), event);
    QCOMPARE(value(u"SELECT actor_id::text FROM public.question_moderation_events WHERE report_id = $1::uuid "
                   "ORDER BY created_at DESC LIMIT 1"_s,
                   filed.reportId),
             m_users[caller].id);
    const QStringList notifications = ownerNotifications(filed);
    // Exactly one new owner notification, whose type contains the row's told word.
    QCOMPARE(notifications.size(), toldBefore.size() + 1);
    QVERIFY2(notifications.last().contains(told), qPrintable(notifications.last()));
}

void QuestionReviewRulesTest::aReviewerWritesToTheOwner_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("refusal");

    // Uses the same refusal codes as the decision table. A message has no state rule: resolved and
    // dismissed reports accept one too.
    QTest::newRow("refused/nobody signed in") << int(nobody) << u"reported"_s << u"رسالة"_s << 401;
    QTest::newRow("refused/teacher") << int(teacher) << u"reported"_s << u"رسالة"_s << 403;
    QTest::newRow("refused/owner") << int(owner) << u"awaiting_review"_s << u"رسالة"_s << 403;
    QTest::newRow("refused/moderator of another subject")
        << int(otherSubjectModerator) << u"reported"_s << u"رسالة"_s << 403;
    QTest::newRow("refused/switched-off moderator") << int(disabledModerator) << u"reported"_s << u"رسالة"_s << 403;
    // Whitespace only counts as an empty note, so the call is refused with 400.
    QTest::newRow("refused/an empty note") << int(admin) << u"reported"_s << u"   "_s << 400;
    QTest::newRow("allowed/moderator of the subject, open")
        << int(subjectModerator) << u"awaiting_review"_s << u" شكرًا لك "_s << 0;
    QTest::newRow("allowed/general moderator, closed") << int(generalModerator) << u"resolved"_s << u"شكرًا لك"_s << 0;
    QTest::newRow("allowed/super administrator, dismissed") << int(superAdmin) << u"dismissed"_s << u"شكرًا لك"_s << 0;
}

void QuestionReviewRulesTest::aReviewerWritesToTheOwner()
{
    QFETCH(int, caller);
    QFETCH(QString, state);
    QFETCH(QString, note);
    QFETCH(int, refusal);

    const Filed filed = fileReport(state);
    const QString statusBefore = value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s,
                                       filed.reportId);
    const QStringList eventsBefore = events(filed.reportId);
    const QStringList toldBefore = ownerNotifications(filed);

    const Outcome outcome = call(Caller(caller), u"send_question_review_message"_s,
                                 QJsonObject{{u"p_report_id"_s, filed.reportId}, {u"p_note"_s, note}});
    QCOMPARE(outcome.status, refusal);
    // Checked on success as well: a message never changes the report's status.
    QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId), statusBefore);
    if (refusal != 0) {
        QCOMPARE(events(filed.reportId), eventsBefore);
        QCOMPARE(ownerNotifications(filed), toldBefore);
        return;
    }
    // The message is recorded in history under reviewer_message with its trimmed text.
    QCOMPARE(events(filed.reportId).last(), u"reviewer_message:"_s + note.trimmed());
    const QStringList notifications = ownerNotifications(filed);
    QCOMPARE(notifications.size(), toldBefore.size() + 1);
    QVERIFY(notifications.last().contains(u"message"_s));
    // Not filtered by user: takes the latest notification for the report, which should be the one
    // just sent to the owner.
    QCOMPARE(value(u"SELECT message FROM public.user_notifications WHERE related_report_id = $1 "
                   "ORDER BY created_at DESC LIMIT 1"_s,
                   filed.reportId),
             note.trimmed());
}

void QuestionReviewRulesTest::selfApprovalNeedsASuperAdministratorAloneWithTheirQuestion_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<int>("questionOwner");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("refusal");
    // An empty message means the row only checks the status code, not the wording.
    QTest::addColumn<QString>("message");

    // The test backend always holds other administrators: a super administrator is never alone with a question here
    // (tests/backend/sql/moderation_rules_check.sql proves the approval where they are).
    const QString reason = u"لا يوجد مراجع آخر"_s;
    QTest::newRow("super administrator owner/other reviewers exist")
        << int(superAdmin) << int(superAdmin) << u"awaiting_review"_s << reason << 403
        << u"لا يمكن الاعتماد الذاتي ما دام يوجد مدير أو مشرف آخر مؤهل لمراجعة هذا السؤال."_s;
    // Other reviewers exist here too, yet the expected answer is 409 and not 403, so a report with
    // no correction is turned away for its state first.
    QTest::newRow("super administrator owner/no correction yet")
        << int(superAdmin) << int(superAdmin) << u"reported"_s << reason << 409 << QString();
    // Likewise, a blank reason gives 400 rather than the other-reviewers refusal.
    QTest::newRow("super administrator owner/blank reason")
        << int(superAdmin) << int(superAdmin) << u"awaiting_review"_s << u"  "_s << 400 << QString();
    QTest::newRow("super administrator/not the owner") << int(superAdmin) << int(owner) << u"awaiting_review"_s
                                                       << reason << 403 << u"الاعتماد الاستثنائي لأسئلتك أنت فقط"_s;
    QTest::newRow("administrator owner/not a super administrator")
        << int(admin) << int(admin) << u"awaiting_review"_s << reason << 403
        << u"الاعتماد الاستثنائي للمدير الأعلى وحده"_s;
    QTest::newRow("moderator owner") << int(subjectModerator) << int(subjectModerator) << u"awaiting_review"_s << reason
                                     << 403 << QString();
    QTest::newRow("teacher owner") << int(owner) << int(owner) << u"awaiting_review"_s << reason << 403 << QString();
    QTest::newRow("nobody signed in") << int(nobody) << int(owner) << u"awaiting_review"_s << reason << 401
                                      << QString();
}

void QuestionReviewRulesTest::selfApprovalNeedsASuperAdministratorAloneWithTheirQuestion()
{
    QFETCH(int, caller);
    QFETCH(int, questionOwner);
    QFETCH(QString, state);
    QFETCH(QString, reason);
    QFETCH(int, refusal);
    QFETCH(QString, message);

    // The report is filed on a question owned by questionOwner, so a caller can be made to own
    // what they try to approve.
    const Filed filed = fileReport(state, Caller(questionOwner));
    const QStringList eventsBefore = events(filed.reportId);
    const QJsonObject report{{u"p_report_id"_s, filed.reportId}};

    // Asks the eligibility probe first for signed-in callers; in this backend it must answer false
    // for every row. The anonymous caller skips it.
    if (caller != nobody) {
        const QJsonValue eligible = awaitTask(
            m_sessions[caller]->client().rpc(u"can_self_override_question_report"_s, report));
        QCOMPARE(eligible, QJsonValue(false));
    }
    QJsonObject parameters = report;
    parameters.insert(u"p_reason"_s, reason);
    const Outcome outcome = call(Caller(caller), u"self_override_question_report"_s, parameters);
    QCOMPARE(outcome.status, refusal);
    if (!message.isEmpty())
        QCOMPARE(outcome.message, message);
    // Nothing moves: a reported report stays reported, and every other row here started at
    // awaiting_review.
    QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId),
             state == u"reported" ? u"reported"_s : u"awaiting_review"_s);
    QCOMPARE(value(u"SELECT text FROM public.questions WHERE id = $1"_s, filed.questionId), originalText);
    QCOMPARE(events(filed.reportId), eventsBefore);
}

void QuestionReviewRulesTest::aBadReportIdIsTheClientsMistake_data()
{
    // A malformed id must be refused as bad input (400); a well-formed id naming no report as not
    // found (404).
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("reportId");
    QTest::addColumn<int>("refusal");

    const QString unknown = u"00000000-0000-0000-0000-000000000000"_s;
    QTest::newRow("decision/not an id") << u"review_question_report"_s << u"42; drop table x"_s << 400;
    QTest::newRow("decision/unknown report") << u"review_question_report"_s << unknown << 404;
    QTest::newRow("message/not an id") << u"send_question_review_message"_s << u"abc"_s << 400;
    QTest::newRow("message/unknown report") << u"send_question_review_message"_s << unknown << 404;
    QTest::newRow("self-approval/unknown report") << u"self_override_question_report"_s << unknown << 404;
    QTest::newRow("eligibility/not an id") << u"can_self_override_question_report"_s << u""_s << 400;
}

void QuestionReviewRulesTest::aBadReportIdIsTheClientsMistake()
{
    QFETCH(QString, procedure);
    QFETCH(QString, reportId);
    QFETCH(int, refusal);

    // Each procedure gets the other arguments it needs, so only the report id can be at fault:
    // dismissal and a note for decisions, a reason for self-approval, a note for messages, and
    // nothing more for the eligibility probe.
    QJsonObject parameters{{u"p_report_id"_s, reportId}};
    if (procedure == u"review_question_report")
        parameters.insert(u"p_decision"_s, u"dismiss_report"_s);
    if (procedure == u"self_override_question_report")
        parameters.insert(u"p_reason"_s, u"سبب"_s);
    else if (procedure != u"can_self_override_question_report")
        parameters.insert(u"p_note"_s, u"ملاحظة"_s);
    // Made as the super administrator so a role or scope refusal cannot hide the id check.
    const Outcome outcome = call(superAdmin, procedure, parameters);
    QCOMPARE(outcome.status, refusal);
    // Even these refusals must explain themselves.
    QVERIFY(!outcome.message.isEmpty());
}

void QuestionReviewRulesTest::ofTwoDecisionsAtOnceTheSecondIsRefused()
{
    const Filed filed = fileReport(u"awaiting_review"_s);

    // The administrator's approval is under way in a transaction of its own when the moderator's decision arrives.
    const QString claims = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"sub"_s, m_users[admin].id},
                                  {u"role"_s, u"authenticated"_s},
                                  {u"app_metadata"_s, QJsonObject{{u"role"_s, u"admin"_s}}}})
            .toJson(QJsonDocument::Compact));
    // A second connection whose transaction stays open while the moderator's call goes through the
    // API.
    TestDatabase first(m_backend->databaseUrl());
    // SET LOCAL lasts only to the end of this transaction, so the role switch ends at COMMIT.
    first.execute(u"BEGIN; SET LOCAL ROLE authenticated;"_s);
    // The third argument, true, makes the setting local to the transaction, like the role.
    first.query(u"SELECT set_config('request.jwt.claims', $1, true)"_s, {claims});
    // Runs the approval inside the open transaction without committing, keeping the report busy.
    first.query(u"SELECT public.review_question_report($1::uuid, 'approve_correction', 'أحسنت')"_s, {filed.reportId});

    // The commit only comes after this call returns. A decision that waited for the busy report
    // instead of refusing would hang the test here.
    const Outcome second = call(subjectModerator, u"review_question_report"_s,
                                QJsonObject{{u"p_report_id"_s, filed.reportId},
                                            {u"p_decision"_s, u"dismiss_report"_s},
                                            {u"p_note"_s, u"مرفوض"_s}});
    first.execute(u"COMMIT"_s);
    QCOMPARE(second.status, 409);
    QCOMPARE(second.message, u"يعمل شخص آخر على هذا البلاغ الآن. حدّث القائمة ثم حاول مرة أخرى."_s);

    // The first decision wins in full: the report is resolved by the administrator, and the
    // question is published with the proposed wording.
    QCOMPARE(value(u"SELECT status || '|' || reviewer_id::text FROM public.question_reports WHERE id = $1::uuid"_s,
                   filed.reportId),
             u"resolved|"_s + m_users[admin].id);
    QCOMPARE(value(u"SELECT moderation_status || '|' || text FROM public.questions WHERE id = $1"_s, filed.questionId),
             u"published|"_s + proposedText);
    // History ends with the approval, and the refused dismissal added nothing: filing, correction,
    // approval.
    QCOMPARE(events(filed.reportId).last(), u"correction_approved:أحسنت"_s);
    QCOMPARE(events(filed.reportId).size(), 3);
    // The owner holds two notifications: the filing and the approval.
    QCOMPARE(ownerNotifications(filed).size(), 2);

    // Once the first has finished, the second decision meets a closed report.
    const Outcome late = call(subjectModerator, u"review_question_report"_s,
                              QJsonObject{{u"p_report_id"_s, filed.reportId},
                                          {u"p_decision"_s, u"dismiss_report"_s},
                                          {u"p_note"_s, u"مرفوض"_s}});
    QCOMPARE(late.status, 409);
    QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId), u"resolved"_s);
}

void QuestionReviewRulesTest::clientsCannotWriteReportsOrHistory_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("operation");

    // Four callers times five writes make twenty rows. Inserting a report is left out, since
    // filing is how reporters create one.
    for (const Caller caller : {owner, subjectModerator, admin, superAdmin}) {
        const QString who = caller == owner ? u"owner"_s
            : caller == subjectModerator    ? u"moderator"_s
            : caller == admin               ? u"administrator"_s
                                            : u"super administrator"_s;
        QTest::addRow("%s/report update", qPrintable(who)) << int(caller) << u"question_reports"_s << u"update"_s;
        QTest::addRow("%s/report delete", qPrintable(who)) << int(caller) << u"question_reports"_s << u"delete"_s;
        QTest::addRow("%s/event insert", qPrintable(who))
            << int(caller) << u"question_moderation_events"_s << u"insert"_s;
        QTest::addRow("%s/event update", qPrintable(who))
            << int(caller) << u"question_moderation_events"_s << u"update"_s;
        QTest::addRow("%s/event delete", qPrintable(who))
            << int(caller) << u"question_moderation_events"_s << u"delete"_s;
    }
}

void QuestionReviewRulesTest::clientsCannotWriteReportsOrHistory()
{
    QFETCH(int, caller);
    QFETCH(QString, table);
    QFETCH(QString, operation);

    const Filed filed = fileReport(u"awaiting_review"_s);
    // Reports are matched on their own id, events on the report they belong to.
    const QString key = table == u"question_reports" ? u"id"_s : u"report_id"_s;
    const QStringList eventsBefore = events(filed.reportId);
    BackendClient &client = m_sessions[caller]->client();
    RestQuery target(table);
    try {
        // Only events are tried with insert; the data table gives that operation to the events
        // table alone.
        if (operation == u"insert") {
            awaitTask(
                client.insert(std::move(target),
                              QJsonObject{{u"report_id"_s, filed.reportId}, {u"action"_s, u"correction_approved"_s}}));
        } else if (operation == u"update") {
            target.eq(key, filed.reportId);
            // Tries to close the report directly or to rewrite an event's note, skipping the
            // review procedures.
            awaitTask(client.update(std::move(target),
                                    table == u"question_reports" ? QJsonObject{{u"status"_s, u"resolved"_s}}
                                                                 : QJsonObject{{u"note"_s, u"مزور"_s}}));
        } else {
            target.eq(key, filed.reportId);
            awaitTask(client.deleteRows(std::move(target)));
        }
        // Reached only if the backend took the write.
        QFAIL("the write was accepted");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), 403);
    }
    // A refused write leaves the report open and its history as it was.
    QCOMPARE(value(u"SELECT status FROM public.question_reports WHERE id = $1::uuid"_s, filed.reportId),
             u"awaiting_review"_s);
    QCOMPARE(events(filed.reportId), eventsBefore);
}

// Runs without a GUI application object. The .moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(QuestionReviewRulesTest)
#include "question_review_rules_test.moc"
