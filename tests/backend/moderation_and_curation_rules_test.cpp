// Moderation, curated questions and the staff's rights over HTTP, as every kind of caller: what each call answers and
// what is stored afterwards (a question held by a report stays, a suspended account holds no staff rights, blank and
// oversized texts are refused, a teacher never reads a staff address, reports on curated questions go to the
// administrators), and the races: simultaneous imports of the same rows, one reviewer message sent many times at
// once, and owners deleting questions while they are being reported.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// Drives table-driven cases and race cases against the gateway as each named kind of caller, and
// checks both each answer and what the database holds afterwards. initTestCase builds the shared
// fixture that every case draws on: a user for each role except anon, plus a reporter; two subject
// scopes; a subject moderator limited to the second scope; a suspended general moderator; a
// suspended user; and one curated source. For each data row, prepare makes what the call needs and
// returns a key, perform sends the call named by the row's string, and eachCallerGetsItsAnswer
// checks the status and the error message, then runs a SQL check with the key. The race cases
// start std::threads, each with its own client, join them all, and only then inspect the stored
// rows. cleanupTestCase removes the notifications and sources the run leaves behind.
class ModerationAndCurationRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eachCallerGetsItsAnswer_data();
    void eachCallerGetsItsAnswer();
    void simultaneousImportsStoreTheRowsOnce();
    void aMessageSentManyTimesAtOnceIsToldOnce();
    void ownersDeletingWhileTheirQuestionsAreReported();
    void aSaveOvertakenByADeleteAnswersThatTheQuestionIsGone();

private:
    // Output of prepare; eachCallerGetsItsAnswer treats an empty key as a fixture that could not
    // be made, and question and report stay empty for calls that need none.
    struct Prepared {
        QString key; // $1 of the row's check
        QString report; // a report to act on, when the call needs one
        // The question the call acts on, when there is one.
        QString question;
    };

    httplib::Headers headersOf(const QString &role) const;
    httplib::Result rpc(const QString &role, const std::string &name, const QJsonObject &arguments) const;
    QString addQuestion(const TestUser &owner, const QString &scope);
    QString fileReport(const QString &questionId, const TestUser &reporter);
    QString curatedQuestion(const QString &text);
    QString scalar(const QString &sql, const QStringList &parameters = {});
    Prepared prepare(const QString &call);
    httplib::Result perform(const QString &role, const QString &call, const Prepared &prepared);
    QString newSource();

    GatewayTestEnv m_env;
    // Created in initTestCase only after the environment is confirmed ready, then used for setup,
    // scalar() and cleanup.
    std::unique_ptr<TestDatabase> m_sql;
    // Keyed by the names in roles plus "reporter"; anon has no entry, and a missing key yields a
    // default TestUser.
    QHash<QString, TestUser> m_users;
    QString m_scopeA; // the teachers' subject
    QString m_scopeB; // the moderator's subject, and the curated source's
    // Id of the m_scopeB catalog row; the moderator's subject and every new source are linked to
    // it.
    QString m_catalogB;
    // The source that curatedQuestion, the "curated text" calls and the "import" calls write into.
    QString m_source;
    // Every code newSource created, deleted together in cleanupTestCase.
    QStringList m_sources;
};

namespace {

// The data rows use these exact strings as roles; every name except anon becomes a user in
// initTestCase.
const QStringList roles{
    u"anon"_s,           u"teacher"_s,       u"moderator of another subject"_s, u"suspended moderator"_s,
    u"suspended user"_s, u"administrator"_s, u"super administrator"_s};

// An empty id is sent as JSON null, the way curatedQuestion adds a new question; a given id saves
// over that question, as the overtaken-save case does.
QJsonObject curatedArguments(const QString &source, const QString &text, const QString &id = {})
{
    return QJsonObject{{u"p_question_id"_s, id.isEmpty() ? QJsonValue() : QJsonValue(id)},
                       {u"p_source_code"_s, source},
                       {u"p_category"_s, u"الكسور"_s},
                       {u"p_difficulty"_s, u"easy"_s},
                       {u"p_unit"_s, u"1"_s},
                       {u"p_text"_s, text},
                       {u"p_type"_s, u"fill_blank"_s},
                       {u"p_options"_s, QJsonArray()},
                       {u"p_correct"_s, u"نصف"_s}};
}

// One row in the shape admin_import_source_questions takes; number becomes row_number.
QJsonObject importRow(int number, const QString &text)
{
    return QJsonObject{{u"row_number"_s, number},
                       {u"category"_s, u"الكسور"_s},
                       {u"difficulty"_s, u"easy"_s},
                       {u"unit"_s, u"1"_s},
                       {u"text"_s, text},
                       {u"type"_s, u"fill_blank"_s},
                       {u"options"_s, QJsonArray()},
                       {u"correct"_s, u"نصف"_s}};
}

// U+1F600 is two UTF-16 units in a QString but four bytes in UTF-8, so 200 copies are 400 QChars
// and 800 bytes.
QString fourByteText(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUcs4(U"\U0001F600", 1);
    return text;
}

} // namespace

void ModerationAndCurationRulesTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
    QString error;
    const QHash<QString, QJsonObject> metadata{{u"administrator"_s, QJsonObject{{u"role"_s, u"admin"_s}}},
                                               {u"super administrator"_s, QJsonObject{{u"role"_s, u"super_admin"_s}}}};
    // anon is skipped because it calls with the anon headers and has no account.
    for (const QString &role : roles) {
        if (role == u"anon")
            continue;
        // Login names replace spaces with dashes, giving for example "mend-suspended-moderator";
        // only the two administrator roles get a metadata role, and the others get an empty
        // object.
        const auto user = m_env.createUser(u"mend-"_s + QString(role).replace(u' ', u'-'), &error,
                                           metadata.value(role));
        QVERIFY2(user, qPrintable(error));
        m_users.insert(role, *user);
    }
    const auto reporter = m_env.createUser(u"mend-reporter"_s, &error);
    QVERIFY2(reporter, qPrintable(error));
    m_users.insert(u"reporter"_s, *reporter);

    m_scopeA = TestDatabase::uniqueName(u"mend_a"_s);
    m_scopeB = TestDatabase::uniqueName(u"mend_b"_s);
    // All four catalog fields take the same unique name, so addQuestion can pass one scope string
    // for stage, grade, period and subject.
    m_sql->query(u"insert into public.subjects_catalog (stage, grade, period, subject) values ($1, $1, $1, $1)"_s,
                 {m_scopeA});
    // "returning id" gives the new catalog row's id as text, which the moderator link and the
    // sources need.
    m_catalogB = m_sql
                     ->query(u"insert into public.subjects_catalog (stage, grade, period, subject) "
                             "values ($1, $1, $1, $1) returning id"_s,
                             {m_scopeB})
                     .first()
                     .first()
                     .value_or(QString());
    const QString moderator = m_users.value(u"moderator of another subject"_s).id;
    // A subject moderator for m_scopeB only, while the teachers' questions are in m_scopeA, so
    // this moderator is out of scope for them.
    m_sql->query(u"insert into public.question_moderators (user_id, role) values ($1::uuid, 'subject')"_s, {moderator});
    m_sql->query(u"insert into public.question_moderator_subjects (user_id, subject_catalog_id) "
                 "values ($1::uuid, $2::uuid)"_s,
                 {moderator, m_catalogB});
    const QString suspendedModerator = m_users.value(u"suspended moderator"_s).id;
    // A general moderator with no subject limit, suspended on the next line.
    m_sql->query(u"insert into public.question_moderators (user_id, role) values ($1::uuid, 'general')"_s,
                 {suspendedModerator});
    // Both ids go in as one PostgreSQL array literal of the form {id1,id2}.
    m_sql->query(u"update public.profiles set status = 'suspended' where id = any($1::uuid[])"_s,
                 {u"{"_s + suspendedModerator + u","_s + m_users.value(u"suspended user"_s).id + u"}"_s});
    m_source = newSource();
}

void ModerationAndCurationRulesTest::cleanupTestCase()
{
    // Every administrator's list would otherwise carry these reports' notifications into other tests.
    m_sql->query(u"delete from public.admin_notifications n using public.question_reports r "
                 "where n.related_entity_type = 'question_report' and n.related_entity_id = r.id::text "
                 "and r.stage = any($1::text[])"_s,
                 {u"{"_s + m_scopeA + u","_s + m_scopeB + u"}"_s});
    // Removes the notifications about support tickets the teacher opened in the "read support
    // replies" rows.
    m_sql->query(u"delete from public.admin_notifications n using public.support_tickets t "
                 "where n.related_entity_type = 'support_ticket' and n.related_entity_id = t.id::text "
                 "and t.requester_id = $1::uuid"_s,
                 {m_users.value(u"teacher"_s).id});
    // All sources made during the run are removed through one array literal built from m_sources.
    m_sql->query(u"delete from public.question_sources where code = any($1::text[])"_s,
                 {u"{"_s + m_sources.join(u',') + u"}"_s});
}

httplib::Headers ModerationAndCurationRulesTest::headersOf(const QString &role) const
{
    // Any role other than anon sends the bearer token of its user in m_users.
    return role == u"anon" ? m_env.anonHeaders() : m_env.userHeaders(m_users.value(role).accessToken);
}

httplib::Result ModerationAndCurationRulesTest::rpc(const QString &role, const std::string &name,
                                                    const QJsonObject &arguments) const
{
    // A new client for each call, so calls made at once from the race threads share no connection
    // object.
    auto http = m_env.client();
    return http.Post("/rest/v1/rpc/" + name, headersOf(role), GatewayTestEnv::toBody(arguments), "application/json");
}

QString ModerationAndCurationRulesTest::scalar(const QString &sql, const QStringList &parameters)
{
    const auto rows = m_sql->query(sql, parameters);
    // Returns the first column of the first row, or an empty string when there is no row, no
    // column or a null value.
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().value_or(QString());
}

QString ModerationAndCurationRulesTest::newSource()
{
    // A custom source linked to m_catalogB; its code is recorded so cleanupTestCase can delete it.
    const QString code = TestDatabase::uniqueName(u"mend_source"_s);
    m_sql->query(u"insert into public.question_sources (code, name_ar, source_type, subject_catalog_id) "
                 "values ($1, 'مصدر', 'custom', $2::uuid)"_s,
                 {code, m_catalogB});
    m_sources.append(code);
    return code;
}

QString ModerationAndCurationRulesTest::addQuestion(const TestUser &owner, const QString &scope)
{
    // The id is chosen here, so the caller knows the question without reading the response.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject row{{u"id"_s, id},
                          {u"stage"_s, scope},
                          {u"grade"_s, scope},
                          {u"period"_s, scope},
                          {u"subject"_s, scope},
                          {u"is_public"_s, true},
                          {u"unit"_s, u"1"_s},
                          {u"text"_s, u"كم نصف العشرة؟"_s},
                          {u"type"_s, u"fill_blank"_s},
                          {u"correct"_s, u"خمسة"_s}};
    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/questions", m_env.userHeaders(owner.accessToken),
                                  GatewayTestEnv::toBody(row), "application/json");
    // An empty string on any failure; callers verify it, or rely on prepare's key check.
    return result && result->status == 201 ? id : QString();
}

QString ModerationAndCurationRulesTest::fileReport(const QString &questionId, const TestUser &reporter)
{
    const QJsonObject row{{u"question_id"_s, questionId},
                          {u"reporter_id"_s, reporter.id},
                          {u"reason"_s, u"wrong_answer"_s},
                          {u"details"_s, u"الإجابة خاطئة"_s}};
    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/question_reports", m_env.userHeaders(reporter.accessToken),
                                  GatewayTestEnv::toBody(row), "application/json");
    if (!result || result->status != 201)
        return {};
    // Reads the id back by question; scalar() takes the first row, so this names the report only
    // while the question has just one.
    return scalar(u"select id::text from public.question_reports where question_id = $1"_s, {questionId});
}

QString ModerationAndCurationRulesTest::curatedQuestion(const QString &text)
{
    // Curated questions are always added by the administrator, whoever makes the call under test.
    const auto result = rpc(u"administrator"_s, "admin_save_source_question", curatedArguments(m_source, text));
    if (!result || result->status != 200)
        return {};
    // The RPC answers with a bare JSON string; wrapping it in brackets makes a one-element array
    // that QJsonDocument can parse.
    return QJsonDocument::fromJson("[" + QByteArray::fromStdString(result->body) + "]").array().first().toString();
}

// What each call needs before it is made; its key is the $1 of the row's check.
ModerationAndCurationRulesTest::Prepared ModerationAndCurationRulesTest::prepare(const QString &call)
{
    const TestUser teacher = m_users.value(u"teacher"_s);
    const TestUser reporter = m_users.value(u"reporter"_s);
    Prepared prepared;
    // On curated questions the reporter files the report, except in "report curated question",
    // where the teacher's filing is itself the call.
    if (call.startsWith(u"curated report") || call == u"report curated question"_s) {
        prepared.question = curatedQuestion(u"سؤال مصدر "_s + QUuid::createUuid().toString());
        prepared.key = prepared.question;
        if (call != u"report curated question")
            prepared.report = fileReport(prepared.question, reporter);
    } else if (call == u"self override, blank reason"_s) {
        prepared.question = addQuestion(m_users.value(u"super administrator"_s), m_scopeA);
        prepared.report = fileReport(prepared.question, teacher);
        prepared.key = prepared.question;
    } else if (call == u"delete published question"_s || call == u"file report"_s) {
        prepared.question = addQuestion(teacher, m_scopeA);
        prepared.key = prepared.question;
    } else if (call == u"read support replies"_s) {
        const auto ticket = rpc(u"teacher"_s, "create_my_support_ticket",
                                QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                                            {u"p_subject"_s, u"سؤال عن البنك"_s},
                                            {u"p_category"_s, u"technical"_s},
                                            {u"p_message"_s, u"كيف أضيف سؤالًا؟"_s}});
        // The key is the ticket id taken from the first element of the RPC's answer array.
        prepared.key = GatewayTestEnv::jsonArray(ticket).first().toObject().value(u"id"_s).toString();
        rpc(u"administrator"_s, "admin_update_support_ticket",
            QJsonObject{{u"p_ticket_id"_s, prepared.key},
                        {u"p_status"_s, u"waiting_user"_s},
                        {u"p_priority"_s, u"normal"_s},
                        {u"p_message"_s, u"من صفحة أسئلتي اختر إضافة سؤال."_s}});
    } else if (call.startsWith(u"catalog") || call.startsWith(u"source code") || call.startsWith(u"curated text")
               || call.startsWith(u"import") || call.startsWith(u"default theme")) {
        // Text-validation calls need no rows; the unique name is used as the stage, source name,
        // import category or theme id that their checks search for.
        prepared.key = TestDatabase::uniqueName(u"mend_key"_s);
    } else {
        // A teacher's question under an open report.
        prepared.question = addQuestion(teacher, m_scopeA);
        prepared.report = fileReport(prepared.question, reporter);
        prepared.key = prepared.question;
    }
    return prepared;
}

httplib::Result ModerationAndCurationRulesTest::perform(const QString &role, const QString &call,
                                                        const Prepared &prepared)
{
    auto http = m_env.client();
    const httplib::Headers headers = headersOf(role);
    const std::string question = prepared.question.toStdString();
    // Copies the given arguments and adds the prepared report's id.
    const auto withReport = [&](QJsonObject arguments) {
        arguments.insert(u"p_report_id"_s, prepared.report);
        return arguments;
    };
    const QString blank = call.section(u", "_s, 1); // "… , U+200B" names its blank
    const auto blankText = [&] {
        bool ok = false;
        // "U+200B" gives 0x200B, so blankText() is three zero-width spaces; a call name with no
        // "U+" part after its comma, such as "catalog, 200 four-byte characters", gives an empty
        // string.
        const uint code = blank.mid(2).toUInt(&ok, 16);
        return blank.startsWith(u"U+") && ok ? QString(QChar(char16_t(code))).repeated(3) : QString();
    };

    // Held and published questions are deleted the same way; only the prepared report tells them
    // apart.
    if (call == u"delete held question" || call == u"delete published question")
        return http.Delete("/rest/v1/questions?id=eq." + question, headers);
    if (call == u"rewrite held question") {
        httplib::Headers upsert = headers;
        // With merge-duplicates, posting an existing id rewrites that row instead of adding one.
        upsert.emplace("Prefer", "resolution=merge-duplicates");
        const QJsonObject row{{u"id"_s, prepared.question}, {u"stage"_s, m_scopeA},   {u"grade"_s, m_scopeA},
                              {u"period"_s, m_scopeA},      {u"subject"_s, m_scopeA}, {u"is_public"_s, true},
                              {u"text"_s, u"نص جديد"_s}};
        return http.Post("/rest/v1/questions", upsert, GatewayTestEnv::toBody(row), "application/json");
    }
    if (call == u"read report" || call == u"curated report, read")
        return http.Get("/rest/v1/question_reports?id=eq." + prepared.report.toStdString(), headers);
    if (call == u"dismiss report" || call == u"curated report, dismiss")
        return rpc(role, "review_question_report",
                   withReport({{u"p_decision"_s, u"dismiss_report"_s}, {u"p_note"_s, u"البلاغ غير صحيح"_s}}));
    if (call == u"curated report, approve")
        return rpc(role, "review_question_report", withReport({{u"p_decision"_s, u"approve_correction"_s}}));
    if (call == u"curated report, request changes")
        return rpc(role, "review_question_report",
                   withReport({{u"p_decision"_s, u"request_changes"_s}, {u"p_note"_s, u"عدّل السؤال"_s}}));
    if (call == u"message owner" || call == u"curated report, message owner")
        return rpc(role, "send_question_review_message", withReport({{u"p_note"_s, u"شكرًا لك"_s}}));
    if (call.startsWith(u"review note"))
        return rpc(role, "review_question_report",
                   withReport({{u"p_decision"_s, u"dismiss_report"_s}, {u"p_note"_s, blankText()}}));
    if (call.startsWith(u"reviewer message"))
        return rpc(role, "send_question_review_message", withReport({{u"p_note"_s, blankText()}}));
    // The reason is only a narrow no-break space and a zero-width space.
    if (call == u"self override, blank reason")
        return rpc(role, "self_override_question_report", withReport({{u"p_reason"_s, u"\u202F\u200B"_s}}));
    if (call == u"file report" || call == u"report curated question") {
        // The reporter is the calling role's own user, and the details are empty.
        const QJsonObject row{{u"question_id"_s, prepared.question},
                              {u"reporter_id"_s, m_users.value(role).id},
                              {u"reason"_s, u"wrong_answer"_s},
                              {u"details"_s, QString()}};
        return http.Post("/rest/v1/question_reports", headers, GatewayTestEnv::toBody(row), "application/json");
    }
    if (call == u"read support replies")
        return rpc(role, "get_my_support_ticket_messages", QJsonObject{{u"p_ticket_id"_s, prepared.key}});
    if (call.startsWith(u"catalog")) {
        const QString subject = call.endsWith(u"four-byte characters") ? fourByteText(200) : blankText();
        return rpc(role, "admin_save_subject_catalog",
                   QJsonObject{{u"p_id"_s, QJsonValue()},
                               {u"p_stage"_s, prepared.key},
                               {u"p_grade"_s, prepared.key},
                               {u"p_period"_s, prepared.key},
                               {u"p_subject"_s, subject}});
    }
    if (call.startsWith(u"source code")) {
        // Both variants are searched by name_ar, which is the key in each case.
        const QString code = call.endsWith(u"6000 characters") ? prepared.key + QString(6000, u'x') : blankText();
        return http.Post("/rest/v1/question_sources", headers,
                         GatewayTestEnv::toBody(QJsonObject{{u"code"_s, code}, {u"name_ar"_s, prepared.key}}),
                         "application/json");
    }
    if (call.startsWith(u"curated text"))
        return rpc(role, "admin_save_source_question", curatedArguments(m_source, blankText()));
    if (call.startsWith(u"import")) {
        QJsonObject row = importRow(1, blankText());
        // The category carries the key, so the importRows check can count by source_category.
        row.insert(u"category"_s, prepared.key);
        return rpc(role, "admin_import_source_questions",
                   QJsonObject{{u"p_source_code"_s, m_source}, {u"p_rows"_s, QJsonArray{row}}});
    }
    if (call == u"default theme not in the catalog") {
        // The key is a unique name that is in no theme catalog; every other setting is sent with a
        // plain value.
        QJsonObject arguments{{u"p_default_theme_id"_s, prepared.key},
                              {u"p_default_theme_color"_s, u"#5B3FD6"_s},
                              {u"p_occasion_enabled"_s, false},
                              {u"p_occasion_theme_id"_s, u"purple"_s},
                              {u"p_occasion_theme_color"_s, u"#5B3FD6"_s},
                              {u"p_login_background_enabled"_s, false},
                              {u"p_occasion_name"_s, QString()},
                              {u"p_login_background_path"_s, QJsonValue()},
                              {u"p_login_background_fit"_s, u"fill"_s},
                              {u"p_starts_at"_s, QJsonValue()},
                              {u"p_ends_at"_s, QJsonValue()},
                              {u"p_overlay_opacity"_s, 0.58}};
        return rpc(role, "admin_save_visual_settings", arguments);
    }
    // A call name with no match gives a Result with no response, which fails QVERIFY2(result) with
    // the call name as the message.
    return httplib::Result(nullptr, httplib::Error::Unknown);
}

void ModerationAndCurationRulesTest::eachCallerGetsItsAnswer_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    // Run with the prepared key as $1 after the call; "rows" compares the number of rows the call returned instead.
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    // Reads as questions/reports/events/moderation status, for example "1/1/1/reported".
    const QString heldRows = u"select (select count(*) from public.questions where id = $1) || '/' || "
                             "(select count(*) from public.question_reports where question_id = $1) || '/' || "
                             "(select count(*) from public.question_moderation_events e join public.question_reports r "
                             "on r.id = e.report_id where r.question_id = $1) || '/' || "
                             "(select moderation_status from public.questions where id = $1)"_s;
    // Reads as report status/moderation status/is_active, for example "dismissed/published/true".
    const QString reportState = u"select r.status || '/' || q.moderation_status || '/' || q.is_active "
                                "from public.question_reports r join public.questions q on q.id = r.question_id "
                                "where q.id = $1"_s;
    const QString messages = u"select count(*) from public.question_moderation_events e join public.question_reports r "
                             "on r.id = e.report_id where r.question_id = $1 and e.action = 'reviewer_message'"_s;

    // A question under an open report stays, with its report and history, and is not written afresh.
    QTest::newRow("teacher/delete held question")
        << u"teacher"_s << u"delete held question"_s << 409 << heldRows << u"1/1/1/reported"_s;
    QTest::newRow("teacher/rewrite held question")
        << u"teacher"_s << u"rewrite held question"_s << 409 << heldRows << u"1/1/1/reported"_s;
    QTest::newRow("teacher/delete published question")
        << u"teacher"_s << u"delete published question"_s << 204
        << u"select count(*) from public.questions where id = $1"_s << u"0"_s;

    // Staff rights follow the account's status and scope.
    QTest::newRow("anon/dismiss report") << u"anon"_s << u"dismiss report"_s << 401 << reportState
                                         << u"reported/reported/true"_s;
    // A caller without rights over the report gets 200 with no rows rather than a refusal.
    QTest::newRow("teacher/read report") << u"teacher"_s << u"read report"_s << 200 << u"rows"_s << u"0"_s;
    QTest::newRow("moderator of another subject/read report")
        << u"moderator of another subject"_s << u"read report"_s << 200 << u"rows"_s << u"0"_s;
    QTest::newRow("moderator of another subject/dismiss report")
        << u"moderator of another subject"_s << u"dismiss report"_s << 403 << reportState
        << u"reported/reported/true"_s;
    QTest::newRow("suspended moderator/read report")
        << u"suspended moderator"_s << u"read report"_s << 200 << u"rows"_s << u"0"_s;
    QTest::newRow("suspended moderator/dismiss report")
        << u"suspended moderator"_s << u"dismiss report"_s << 403 << reportState << u"reported/reported/true"_s;
    QTest::newRow("suspended moderator/message owner")
        << u"suspended moderator"_s << u"message owner"_s << 403 << messages << u"0"_s;
    QTest::newRow("suspended user/file report")
        << u"suspended user"_s << u"file report"_s << 403
        << u"select count(*) from public.question_reports where question_id = $1"_s << u"0"_s;
    // Only the administrator sees the report row.
    QTest::newRow("administrator/read report") << u"administrator"_s << u"read report"_s << 200 << u"rows"_s << u"1"_s;
    QTest::newRow("administrator/dismiss report")
        << u"administrator"_s << u"dismiss report"_s << 200 << reportState << u"dismissed/published/true"_s;
    QTest::newRow("super administrator/message owner")
        << u"super administrator"_s << u"message owner"_s << 200 << messages << u"1"_s;

    // No staff address in a teacher's answers.
    QTest::newRow("teacher/read support replies")
        << u"teacher"_s << u"read support replies"_s << 200 << u"staff addresses"_s << u"0"_s;

    // Indexed texts are bounded; four-byte characters count in bytes.
    const QString catalogRows = u"select count(*) from public.subjects_catalog where stage = $1"_s;
    // The call name ends in "four-byte characters", so perform sends 200 emoji: 800 UTF-8 bytes.
    QTest::newRow("administrator/catalog, four-byte characters")
        << u"administrator"_s << u"catalog, 200 four-byte characters"_s << 400 << catalogRows << u"0"_s;
    QTest::newRow("administrator/source code, 6000 characters")
        << u"administrator"_s << u"source code, 6000 characters"_s << 400
        << u"select count(*) from public.question_sources where name_ar = $1"_s << u"0"_s;

    // One blank test wherever a text is required.
    const QString sourceRows = u"select count(*) from public.question_sources where name_ar = $1"_s;
    const QString importRows = u"select count(*) from public.questions where source_category = $1"_s;
    // Counts questions of any source this suite made whose text is empty after trim_blank_edges;
    // $1 only has to be a non-empty key.
    const QString curatedBlanks = u"select count(*) from public.questions where source_type like 'mend_source%' "
                                  "and public.trim_blank_edges(text) = '' and $1 <> ''"_s;
    // Five blank characters times six calls give thirty rows, named for example
    // "administrator/import, U+00A0".
    for (const QString &blank : {u"U+00A0"_s, u"U+200B"_s, u"U+FEFF"_s, u"U+2007"_s, u"U+202F"_s}) {
        const auto row = [&](const QString &role, const QString &what, int status, const QString &check,
                             const QString &expected) {
            const QString call = what + u", "_s + blank;
            QTest::newRow(qPrintable(role + u"/"_s + call)) << role << call << status << check << expected;
        };
        row(u"administrator"_s, u"catalog"_s, 400, catalogRows, u"0"_s);
        row(u"administrator"_s, u"source code"_s, 400, sourceRows, u"0"_s);
        row(u"administrator"_s, u"curated text"_s, 400, curatedBlanks, u"0"_s);
        // The import call itself answers 200 but stores no question from the blank row.
        row(u"administrator"_s, u"import"_s, 200, importRows, u"0"_s);
        row(u"administrator"_s, u"review note"_s, 400, reportState, u"reported/reported/true"_s);
        row(u"administrator"_s, u"reviewer message"_s, 400, messages, u"0"_s);
    }
    QTest::newRow("super administrator/self override, blank reason")
        << u"super administrator"_s << u"self override, blank reason"_s << 400 << reportState
        << u"reported/reported/true"_s;

    // Settings and saves that name what is not there.
    QTest::newRow("administrator/default theme not in the catalog")
        << u"administrator"_s << u"default theme not in the catalog"_s << 400
        << u"select count(*) from public.app_visual_settings where default_theme_id = $1"_s << u"0"_s;

    // Reports on curated questions go to the administrators, with no owner's step.
    QTest::newRow("teacher/report curated question")
        << u"teacher"_s << u"report curated question"_s << 201 << reportState << u"awaiting_review/reported/true"_s;
    QTest::newRow("moderator of another subject/curated report, read")
        << u"moderator of another subject"_s << u"curated report, read"_s << 200 << u"rows"_s << u"0"_s;
    QTest::newRow("moderator of another subject/curated report, approve")
        << u"moderator of another subject"_s << u"curated report, approve"_s << 403 << reportState
        << u"awaiting_review/reported/true"_s;
    QTest::newRow("administrator/curated report, read")
        << u"administrator"_s << u"curated report, read"_s << 200 << u"rows"_s << u"1"_s;
    // Approving a correction resolves the report and leaves the curated question inactive.
    QTest::newRow("administrator/curated report, approve")
        << u"administrator"_s << u"curated report, approve"_s << 200 << reportState << u"resolved/published/false"_s;
    QTest::newRow("administrator/curated report, dismiss")
        << u"administrator"_s << u"curated report, dismiss"_s << 200 << reportState << u"dismissed/published/true"_s;
    // Both owner steps are refused for a curated question, and its report stays awaiting review.
    QTest::newRow("administrator/curated report, request changes")
        << u"administrator"_s << u"curated report, request changes"_s << 400 << reportState
        << u"awaiting_review/reported/true"_s;
    QTest::newRow("administrator/curated report, message owner")
        << u"administrator"_s << u"curated report, message owner"_s << 400 << messages << u"0"_s;
}

void ModerationAndCurationRulesTest::eachCallerGetsItsAnswer()
{
    QFETCH(QString, role);
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    // Each row makes its own question, report or key, so no row sees another row's changes.
    const Prepared prepared = prepare(call);
    QVERIFY2(!prepared.key.isEmpty(), "the call's fixture could not be made");
    const httplib::Result result = perform(role, call, prepared);
    QVERIFY2(result, qPrintable(call));
    // The failure message shows the whole answer, not just its status.
    QVERIFY2(result->status == status, qPrintable(GatewayTestEnv::describe(result)));
    if (status >= 400) {
        // A clear message, never the server's internals.
        const QString message = GatewayTestEnv::jsonObject(result).value(u"message"_s).toString();
        QVERIFY2(!message.isEmpty() && !message.contains(u"constraint"_s) && !message.contains(u"index"_s),
                 qPrintable(message));
    }

    QString actual;
    if (check == u"rows") {
        // Counts the JSON array elements the call returned.
        actual = QString::number(GatewayTestEnv::jsonArray(result).size());
    } else if (check == u"staff addresses") {
        const QJsonArray rows = GatewayTestEnv::jsonArray(result);
        // Exactly the teacher's message and the administrator's reply are expected.
        QVERIFY2(rows.size() == 2, qPrintable(GatewayTestEnv::describe(result)));
        // A message counts when its sender is not the user and it carries an address; the row
        // expects zero.
        actual = QString::number(std::count_if(rows.begin(), rows.end(), [&](const QJsonValue &row) {
            const QString address = row.toObject().value(u"sender_email"_s).toString();
            return row.toObject().value(u"sender_type"_s).toString() != u"user" && !address.isEmpty();
        }));
    } else {
        // All other checks run as SQL with the key as $1.
        actual = scalar(check, {prepared.key});
    }
    QCOMPARE(actual, expected);
}

void ModerationAndCurationRulesTest::simultaneousImportsStoreTheRowsOnce()
{
    constexpr int rounds = 3;
    constexpr int administrators = 4;
    constexpr int callsEach = 5;
    constexpr int rowCount = 40;
    QList<TestUser> admins;
    for (int i = 0; i < administrators; ++i) {
        QString error;
        // Four separate administrator accounts, so the concurrent calls come from different users.
        const auto admin = m_env.createUser(u"mend-importer"_s, &error, QJsonObject{{u"role"_s, u"admin"_s}});
        QVERIFY2(admin, qPrintable(error));
        admins.append(*admin);
    }
    for (int round = 0; round < rounds; ++round) {
        const QString source = newSource();
        QJsonArray rows;
        for (int i = 1; i <= rowCount; ++i)
            rows.append(importRow(i, u"سؤال الاستيراد رقم "_s + QString::number(i)));
        const std::string body = GatewayTestEnv::toBody(
            QJsonObject{{u"p_source_code"_s, source}, {u"p_rows"_s, rows}, {u"p_replace_duplicates"_s, round == 1}});
        std::vector<int> statuses(administrators * callsEach, 0);
        std::vector<std::thread> threads;
        // Twenty threads per round; thread i calls as administrator i % 4 and writes only
        // statuses[i], so no lock is needed.
        for (int i = 0; i < administrators * callsEach; ++i) {
            threads.emplace_back([&, i] {
                auto http = m_env.client();
                const auto result = http.Post("/rest/v1/rpc/admin_import_source_questions",
                                              m_env.userHeaders(admins.at(i % administrators).accessToken), body,
                                              "application/json");
                statuses[i] = result ? result->status : 0;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(std::count(statuses.begin(), statuses.end(), 200), qsizetype(statuses.size()));
        // Twenty identical imports of 40 rows must still leave exactly 40 questions under the
        // round's source.
        QCOMPARE(scalar(u"select count(*) from public.questions where source_type = $1"_s, {source}),
                 QString::number(rowCount));
    }
}

void ModerationAndCurationRulesTest::aMessageSentManyTimesAtOnceIsToldOnce()
{
    constexpr int rounds = 3;
    constexpr int calls = 20;
    const TestUser teacher = m_users.value(u"teacher"_s);
    for (int round = 0; round < rounds; ++round) {
        const QString question = addQuestion(teacher, m_scopeA);
        const QString report = fileReport(question, m_users.value(u"reporter"_s));
        QVERIFY(!report.isEmpty());
        // One body, with a single p_request_id, shared by all twenty calls in the round.
        const std::string body = GatewayTestEnv::toBody(
            QJsonObject{{u"p_report_id"_s, report},
                        {u"p_note"_s, u"شكرًا على التصحيح"_s},
                        {u"p_request_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)}});
        std::vector<int> statuses(calls, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < calls; ++i) {
            threads.emplace_back([&, i] {
                auto http = m_env.client();
                const auto result = http.Post("/rest/v1/rpc/send_question_review_message",
                                              headersOf(u"administrator"_s), body, "application/json");
                statuses[i] = result ? result->status : 0;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(std::count(statuses.begin(), statuses.end(), 200), qsizetype(calls));
        // All twenty calls answer 200, yet only one reviewer_message event is stored.
        QCOMPARE(scalar(u"select count(*) from public.question_moderation_events "
                        "where report_id = $1::uuid and action = 'reviewer_message'"_s,
                        {report}),
                 u"1"_s);
        // And the owner receives a single notification for the report.
        QCOMPARE(scalar(u"select count(*) from public.user_notifications where user_id = $1::uuid "
                        "and notification_type = 'question_reviewer_message' and related_report_id = $2"_s,
                        {teacher.id, report}),
                 u"1"_s);
    }
}

void ModerationAndCurationRulesTest::ownersDeletingWhileTheirQuestionsAreReported()
{
    constexpr int rounds = 3;
    constexpr int questions = 10;
    const TestUser teacher = m_users.value(u"teacher"_s);
    const TestUser reporter = m_users.value(u"reporter"_s);
    for (int round = 0; round < rounds; ++round) {
        QStringList ids;
        for (int i = 0; i < questions; ++i) {
            ids.append(addQuestion(teacher, m_scopeA));
            QVERIFY(!ids.last().isEmpty());
        }
        // Statuses are interleaved: the delete of question i sits at 2i and its report at 2i+1.
        std::vector<int> statuses(questions * 2, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < questions; ++i) {
            threads.emplace_back([&, i] {
                auto http = m_env.client();
                const auto result = http.Delete("/rest/v1/questions?id=eq." + ids.at(i).toStdString(),
                                                m_env.userHeaders(teacher.accessToken));
                statuses[2 * i] = result ? result->status : 0;
            });
            threads.emplace_back([&, i] {
                const QJsonObject row{{u"question_id"_s, ids.at(i)},
                                      {u"reporter_id"_s, reporter.id},
                                      {u"reason"_s, u"wording"_s}};
                auto http = m_env.client();
                const auto result = http.Post("/rest/v1/question_reports", m_env.userHeaders(reporter.accessToken),
                                              GatewayTestEnv::toBody(row), "application/json");
                statuses[2 * i + 1] = result ? result->status : 0;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (int i = 0; i < questions; ++i) {
            // Each request got an answer, and no answer was a server error.
            QVERIFY2(statuses[2 * i] > 0 && statuses[2 * i] < 500, qPrintable(QString::number(statuses[2 * i])));
            QVERIFY2(statuses[2 * i + 1] > 0 && statuses[2 * i + 1] < 500,
                     qPrintable(QString::number(statuses[2 * i + 1])));
            // Either the delete came first and nothing is left, or the report did and both stay.
            const QString state = scalar(u"select (select count(*) from public.questions where id = $1) || '/' || "
                                         "(select count(*) from public.question_reports where question_id = $1)"_s,
                                         {ids.at(i)});
            QVERIFY2(state == u"0/0" || state == u"1/1", qPrintable(state));
            // The delete answers 204 exactly when nothing is left, so a delete that lost the race
            // was refused.
            QCOMPARE(statuses[2 * i] == 204, state == u"0/0");
        }
    }
}

void ModerationAndCurationRulesTest::aSaveOvertakenByADeleteAnswersThatTheQuestionIsGone()
{
    const QString text = u"سؤال يحذف أثناء حفظه "_s + QUuid::createUuid().toString();
    const QString id = curatedQuestion(text);
    QVERIFY(!id.isEmpty());
    // Another administrator's delete holds the question, not yet committed, while the save looks it up.
    TestDatabase deleting(m_env.databaseUrl());
    // An open transaction keeps the delete's row lock held until the commit below.
    deleting.execute(u"begin"_s);
    deleting.query(u"delete from public.questions where id = $1"_s, {id});
    int status = 0;
    // The save runs on its own thread because it blocks on that lock.
    std::thread saving([&] {
        const auto result = rpc(u"administrator"_s, "admin_save_source_question",
                                curatedArguments(m_source, text + u" بعد التعديل"_s, id));
        status = result ? result->status : -1;
    });
    // Polls for up to 20 s until pg_stat_activity shows a session waiting on a lock while running
    // the save, so the commit happens only after the save is blocked.
    QTRY_VERIFY_WITH_TIMEOUT(scalar(u"select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                    "and query like '%admin_save_source_question%'"_s)
                                 != u"0"_s,
                             20000);
    deleting.execute(u"commit"_s);
    saving.join();
    // Once the delete commits, the blocked save answers 404.
    QCOMPARE(status, 404);
    // The pattern matches both the original text and the edited one, so neither may remain.
    QCOMPARE(scalar(u"select count(*) from public.questions where text like $1"_s, {text + u"%"_s}), u"0"_s);
}

// Runs the cases without creating a GUI application.
QTEST_GUILESS_MAIN(ModerationAndCurationRulesTest)
#include "moderation_and_curation_rules_test.moc"
