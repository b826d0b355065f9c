// The calendar, program settings, audit-log and support-desk procedures and the reply function through the gateway,
// as an anonymous caller, a teacher and an administrator see them, and the repositories over them.
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/data/admin_audit_log_repository.h"
#include "features/admin/data/admin_support_repository.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Awaits the call and returns the BackendError it threw, or nullopt on success. The returned value
// is dropped, and any other exception still propagates.
std::optional<BackendError> failureOf(QCoro::Task<QJsonValue> call)
{
    try {
        awaitTask(std::move(call));
    } catch (const BackendError &error) {
        return error;
    }
    return std::nullopt;
}

// Reads the first column of the first row and takes a null as 0, so a count(*) query yields its
// number.
int countOf(TestDatabase &database, const QString &sql, const QStringList &parameters = {})
{
    return database.query(sql, parameters).first().value(0).value_or(u"0"_s).toInt();
}

} // namespace

class AdminConfigProceduresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void eachProcedureAnswersOnlyAdministrators_data();
    void eachProcedureAnswersOnlyAdministrators();
    void theAuditLogTakesNoWritesFromClients_data();
    void theAuditLogTakesNoWritesFromClients();
    void ofTwoOverlappingSavesAtOnceOneFails();
    void aReplyReachesTheRequesterAndMailsThemOnce();
    void theReplyFunctionMailsNothingElse_data();
    void theReplyFunctionMailsNothingElse();
    void aBlankReplySendsNoMessageAndCallsNoFunction();
    void manyEntriesPageToTheLastPage();

private:
    // A new teacher's ticket; its id.
    QString openTicket(const TestUser &teacher, const QString &subject);
    // Counts the support-reply mails queued for one address in the local outbox. Tests compare it
    // before and after a call to see whether anything was mailed.
    int mailsTo(const QString &email);

    // Set up once in initTestCase and shared by every test, so tests keep their data apart through
    // unique names or new users and tickets.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::optional<TestUser> m_admin;
};

// Without a running backend the whole run fails here. The administrator is created once and reused
// by every test and data row.
void AdminConfigProceduresTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

// Signs in as the teacher, opens a ticket through the teacher's own procedure, and takes the id
// from the first row of the returned array.
QString AdminConfigProceduresTest::openTicket(const TestUser &teacher, const QString &subject)
{
    const auto session = awaitTask(m_backend->signIn(teacher));
    const QJsonValue rows = awaitTask(
        session->client().rpc(u"create_my_support_ticket"_s,
                              QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                                          {u"p_subject"_s, subject},
                                          {u"p_category"_s, u"technical"_s},
                                          {u"p_message"_s, u"لا تظهر الأسئلة في اللعبة"_s}}));
    return rows.toArray().first().toObject().value(u"id").toString();
}

int AdminConfigProceduresTest::mailsTo(const QString &email)
{
    return countOf(
        *m_database,
        u"select count(*) from zelvora_local.mail_outbox where to_email = $1 and kind = 'support_ticket_reply'"_s,
        {email});
}

// Six procedures times three callers make 18 rows, each named after its procedure and caller. The
// unique name keeps the saved term and the searches apart from other tests' data, and the saved
// term is left disabled.
void AdminConfigProceduresTest::eachProcedureAnswersOnlyAdministrators_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QJsonObject>("parameters");
    QTest::addColumn<int>("caller");

    const QString unique = TestDatabase::uniqueName(u"rights"_s);
    const QList<std::pair<QString, QJsonObject>> procedures{
        {u"admin_list_academic_terms"_s, {}},
        {u"admin_save_academic_term"_s,
         QJsonObject{{u"p_id"_s, QJsonValue()},
                     {u"p_academic_year_label"_s, unique},
                     {u"p_term_name"_s, u"الأول"_s},
                     {u"p_starts_on"_s, u"2030-01-01"_s},
                     {u"p_ends_on"_s, u"2030-02-01"_s},
                     {u"p_is_enabled"_s, false}}},
        {u"admin_get_program_settings_v3"_s, {}},
        {u"admin_save_program_settings_v3"_s, QJsonObject{{u"p_support_email"_s, u"desk@school.example"_s}}},
        {u"admin_list_audit_log_v2"_s, QJsonObject{{u"p_search"_s, unique}}},
        {u"admin_list_support_tickets"_s, QJsonObject{{u"p_search"_s, unique}}},
    };
    for (const auto &[procedure, parameters] : procedures) {
        for (const auto &[name, caller] : {std::pair{"anon", Caller::anon}, std::pair{"teacher", Caller::teacher},
                                           std::pair{"admin", Caller::adminByRow}})
            QTest::addRow("%s as %s", qPrintable(procedure), name) << procedure << parameters << int(caller);
    }
}

void AdminConfigProceduresTest::eachProcedureAnswersOnlyAdministrators()
{
    QFETCH(QString, procedure);
    QFETCH(QJsonObject, parameters);
    QFETCH(int, caller);
    // The caller travels as an int column and is turned back into Caller here. Administrators
    // reuse m_admin, while the other two kinds get a new user for each row.
    const auto kind = Caller(caller);
    const std::optional<TestUser> user = kind == Caller::adminByRow
        ? m_admin
        : AdminPeopleFixture::createCaller(*m_backend, kind);
    const auto session = AdminPeopleFixture::openAs(*m_backend, user);
    const std::optional<BackendError> failure = failureOf(session->client().rpc(procedure, parameters));
    if (kind == Caller::adminByRow) {
        QVERIFY2(!failure, failure ? qPrintable(failure->text()) : "");
    } else {
        QVERIFY(failure);
        // Any of 401, 403 or 404 counts as refused, and the status is printed when the check
        // fails.
        QVERIFY2(failure->status() == 401 || failure->status() == 403 || failure->status() == 404,
                 qPrintable(QString::number(failure->status())));
    }
}

// One row for each kind of write tried directly against the table.
void AdminConfigProceduresTest::theAuditLogTakesNoWritesFromClients_data()
{
    QTest::addColumn<QString>("write");
    for (const char *write : {"insert", "update", "delete"})
        QTest::newRow(write) << QString::fromLatin1(write);
}

void AdminConfigProceduresTest::theAuditLogTakesNoWritesFromClients()
{
    QFETCH(QString, write);
    const auto session = AdminPeopleFixture::openAs(*m_backend, m_admin);
    // Counted before the write. Afterwards the count may rise but must not fall, so a delete that
    // took effect would show, and no row may carry the forged marker that an insert or update
    // would leave.
    const int before = countOf(*m_database, u"select count(*) from public.admin_audit_log"_s);
    bool refused = false;
    try {
        if (write == u"insert") {
            awaitTask(session->client().insert(RestQuery(u"admin_audit_log"_s),
                                               QJsonObject{{u"category"_s, u"system"_s},
                                                           {u"action"_s, u"create"_s},
                                                           {u"entity_type"_s, u"forged"_s}}));
        } else if (write == u"update") {
            RestQuery target(u"admin_audit_log"_s);
            target.eq(u"category"_s, u"system"_s);
            awaitTask(session->client().update(std::move(target), QJsonObject{{u"summary"_s, u"forged"_s}}));
        } else {
            RestQuery target(u"admin_audit_log"_s);
            target.eq(u"category"_s, u"system"_s);
            awaitTask(session->client().deleteRows(std::move(target)));
        }
    } catch (const BackendError &) {
        refused = true;
    }
    QVERIFY(refused);
    QVERIFY(countOf(*m_database, u"select count(*) from public.admin_audit_log"_s) >= before);
    QCOMPARE(countOf(*m_database,
                     u"select count(*) from public.admin_audit_log where summary = 'forged' "
                     "or entity_type = 'forged'"_s),
             0);
}

// The label is unique per run, and the year lies between 2100 and 2899 because the millisecond
// clock modulo 800 is added to 2100.
void AdminConfigProceduresTest::ofTwoOverlappingSavesAtOnceOneFails()
{
    const QString year = TestDatabase::uniqueName(u"race"_s);
    // Far ahead, where no other test's terms lie; each run a year of its own.
    const int base = 2100 + int(QDateTime::currentMSecsSinceEpoch() % 800);
    const auto first = AdminPeopleFixture::openAs(*m_backend, m_admin);
    const auto second = AdminPeopleFixture::openAs(*m_backend, m_admin);
    // Builds one enabled term save. The month is padded to two digits, so 1 becomes 01. Every save
    // ends in month 6 of the same year, so starts in month 1 and month 2 overlap.
    const auto save = [&](TestClient &client, const QString &name, int month) {
        return client.client().rpc(
            u"admin_save_academic_term"_s,
            QJsonObject{{u"p_id"_s, QJsonValue()},
                        {u"p_academic_year_label"_s, year},
                        {u"p_term_name"_s, name},
                        {u"p_starts_on"_s, u"%1-%2-01"_s.arg(base).arg(month, 2, 10, QChar(u'0'))},
                        {u"p_ends_on"_s, u"%1-06-30"_s.arg(base)},
                        {u"p_is_enabled"_s, true}});
    };
    // Both tasks are created before either is awaited, so the two saves overlap in time. Exactly
    // one must fail, whichever it is, with the overlap message.
    QCoro::Task<QJsonValue> a = save(*first, u"أ"_s, 1);
    QCoro::Task<QJsonValue> b = save(*second, u"ب"_s, 2);
    const std::optional<BackendError> failureA = failureOf(std::move(a));
    const std::optional<BackendError> failureB = failureOf(std::move(b));
    QCOMPARE(int(failureA.has_value()) + int(failureB.has_value()), 1);
    const BackendError &failure = failureA ? *failureA : *failureB;
    QVERIFY2(failure.text().contains(u"Academic terms cannot overlap"), qPrintable(failure.text()));
    // Only the winning save left a row under this label.
    QCOMPARE(
        countOf(*m_database, u"select count(*) from public.academic_terms where academic_year_label = $1"_s, {year}),
        1);
    // Switched off, neither is in force: the second may be added.
    m_database->query(u"update public.academic_terms set is_enabled = false where academic_year_label = $1"_s, {year});
    // The new term starts in month 2 like the refused one and is accepted once the existing term
    // is switched off. The label's rows are deleted afterwards.
    QVERIFY(!failureOf(save(*first, u"ج"_s, 2)));
    m_database->query(u"delete from public.academic_terms where academic_year_label = $1"_s, {year});
}

void AdminConfigProceduresTest::aReplyReachesTheRequesterAndMailsThemOnce()
{
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    const QString ticketId = openTicket(teacher, u"سؤال عن الألعاب"_s);
    const auto admin = AdminPeopleFixture::openAs(*m_backend, m_admin);
    AdminSupportRepository repository(admin->client());
    // The reply carries surrounding spaces. The teacher must see it trimmed, as an outbound admin
    // message after the ticket's opening message, and it must be mailed exactly once.
    awaitTask(repository.updateTicket(ticketId, u"waiting_user"_s, u"high"_s, u"  جرّب تحديث الصفحة  "_s));

    const auto own = awaitTask(m_backend->signIn(teacher));
    const QJsonArray messages = awaitTask(own->client().rpc(u"get_my_support_ticket_messages"_s,
                                                            QJsonObject{{u"p_ticket_id"_s, ticketId}}))
                                    .toArray();
    QCOMPARE(messages.size(), 2);
    const QJsonObject reply = messages.last().toObject();
    QCOMPARE(reply.value(u"direction").toString(), u"outbound"_s);
    QCOMPARE(reply.value(u"sender_type").toString(), u"admin"_s);
    QCOMPARE(reply.value(u"body").toString(), u"جرّب تحديث الصفحة"_s);
    QCOMPARE(mailsTo(teacher.email), 1);

    // The repository's listing, filtered by subject and status, must show the new priority, and
    // its messages agree with what the teacher sees.
    const QList<AdminSupportTicket> tickets = awaitTask(
        repository.listTickets(u"سؤال عن الألعاب"_s, u"waiting_user"_s));
    QVERIFY(std::any_of(tickets.cbegin(), tickets.cend(),
                        [&](const auto &ticket) { return ticket.id == ticketId && ticket.priority == u"high"; }));
    const QList<AdminSupportMessage> seen = awaitTask(repository.listMessages(ticketId));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.last().senderType, u"admin"_s);
}

void AdminConfigProceduresTest::theReplyFunctionMailsNothingElse_data()
{
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<int>("status");
    QTest::newRow("a teacher's call") << u"teacher"_s << 403;
    QTest::newRow("another text") << u"other"_s << 409;
    QTest::newRow("a repeat") << u"repeat"_s << 409;
    QTest::newRow("no such ticket") << u"missing"_s << 404;
    QTest::newRow("an id that is no id") << u"malformed"_s << 400;
}

// Each case calls the reply function after a real reply was already sent and mailed, and expects
// the row's status with no further mail.
void AdminConfigProceduresTest::theReplyFunctionMailsNothingElse()
{
    QFETCH(QString, caseName);
    QFETCH(int, status);
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    const QString ticketId = openTicket(teacher, u"طلب مساعدة"_s);
    const auto admin = AdminPeopleFixture::openAs(*m_backend, m_admin);
    const QString replyText = u"تم إصلاح المشكلة"_s;
    awaitTask(AdminSupportRepository(admin->client()).updateTicket(ticketId, u"resolved"_s, u"normal"_s, replyText));
    // The single mail from the admin's reply is the baseline that every case must leave unchanged.
    const int mailed = mailsTo(teacher.email);
    QCOMPARE(mailed, 1);

    std::unique_ptr<TestClient> caller = caseName == u"teacher" ? awaitTask(m_backend->signIn(teacher))
                                                                : AdminPeopleFixture::openAs(*m_backend, m_admin);
    // Starts from the exact ticket and text already sent, which is the repeat case; each other
    // case changes one field or the caller.
    QJsonObject body{{u"ticket_id"_s, ticketId}, {u"message"_s, replyText}};
    if (caseName == u"other")
        body.insert(u"message"_s, u"رسالة أخرى"_s);
    if (caseName == u"missing")
        body.insert(u"ticket_id"_s, u"00000000-0000-4000-8000-0000000000ff"_s);
    if (caseName == u"malformed")
        body.insert(u"ticket_id"_s, u"1; drop table x"_s);
    std::optional<BackendError> failure;
    try {
        awaitTask(caller->client().invokeFunction(u"zvr-support-ticket-reply"_s, body));
    } catch (const BackendError &error) {
        failure = error;
    }
    QVERIFY(failure);
    QCOMPARE(failure->status(), status);
    QCOMPARE(mailsTo(teacher.email), mailed);
}

void AdminConfigProceduresTest::aBlankReplySendsNoMessageAndCallsNoFunction()
{
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    const QString ticketId = openTicket(teacher, u"بلا رد"_s);
    const auto admin = AdminPeopleFixture::openAs(*m_backend, m_admin);
    // Function calls for this ticket are counted before the update, so the later comparison shows
    // whether any was added.
    const int calls = countOf(*m_database,
                              u"select count(*) from zelvora_local.function_calls "
                              "where name = 'zvr-support-ticket-reply' and body->>'ticket_id' = $1"_s,
                              {ticketId});
    // The reply is only whitespace: the ticket's status and priority change, but the message count
    // stays at the single opening message.
    awaitTask(AdminSupportRepository(admin->client()).updateTicket(ticketId, u"closed"_s, u"low"_s, u" \n "_s));
    QCOMPARE(countOf(*m_database, u"select count(*) from public.support_ticket_messages where ticket_id = $1::uuid"_s,
                     {ticketId}),
             1);
    QCOMPARE(countOf(*m_database,
                     u"select count(*) from public.support_tickets where id = $1::uuid "
                     "and status = 'closed' and priority = 'low'"_s,
                     {ticketId}),
             1);
    QCOMPARE(countOf(*m_database,
                     u"select count(*) from zelvora_local.function_calls "
                     "where name = 'zvr-support-ticket-reply' and body->>'ticket_id' = $1"_s,
                     {ticketId}),
             calls);
    // Out of the sets: refused, nothing written.
    std::optional<BackendError> failure = failureOf(admin->client().rpc(u"admin_update_support_ticket"_s,
                                                                        QJsonObject{{u"p_ticket_id"_s, ticketId},
                                                                                    {u"p_status"_s, u"lost"_s},
                                                                                    {u"p_priority"_s, u"low"_s},
                                                                                    {u"p_message"_s, QJsonValue()}}));
    QVERIFY(failure && failure->status() == 400);
}

void AdminConfigProceduresTest::manyEntriesPageToTheLastPage()
{
    // Inserts 1337 rows with summaries from token 1 to token 1337, each row i dated i seconds
    // back, so token 1 is the newest and token 1337 the oldest.
    const QString token = TestDatabase::uniqueName(u"audit-pages"_s);
    m_database->query(u"insert into public.admin_audit_log (category, action, entity_type, summary, created_at) "
                      "select 'system', 'update', 'academic_terms', $1 || ' ' || i, now() - make_interval(secs => i) "
                      "from generate_series(1, 1337) i"_s,
                      {token});
    const auto admin = AdminPeopleFixture::openAs(*m_backend, m_admin);
    AdminAuditLogRepository repository(admin->client());
    AdminAuditLogFilters filters;
    filters.search = token;
    const AdminAuditLogPageResult first = awaitTask(repository.getEntries(filters, 0));
    QCOMPARE(first.totalCount, qint64(1337));
    QCOMPARE(first.entries.size(), 25);
    QCOMPARE(first.entries.first().summary, token + u" 1"_s); // newest first
    // With 25 entries a page, 1337 rows make 54 pages. The last page starts at offset 53 × 25 =
    // 1325 and holds the remaining 12 entries, ending with the oldest.
    const qint64 lastOffset = (AdminAuditLog::pageCount(first.totalCount) - 1) * AdminAuditLog::pageSize;
    const AdminAuditLogPageResult last = awaitTask(repository.getEntries(filters, lastOffset));
    QCOMPARE(last.totalCount, qint64(1337));
    QCOMPARE(last.entries.size(), 12);
    QCOMPARE(last.entries.last().summary, token + u" 1337"_s);
}

QTEST_GUILESS_MAIN(AdminConfigProceduresTest)
#include "admin_config_procedures_test.moc"
