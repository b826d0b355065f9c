// The limits on what one user's support tickets set off, over HTTP: at most five new tickets in ten minutes (each
// one notifies every administrator and mails the staff), also when they are sent all at once, and a subject that
// stays one line in the ticket, the administrators' notification and the staff's mail.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// Each slot creates new users through the gateway, sends tickets over HTTP and then counts tickets
// and administrator notifications directly in the database.
class SupportTicketLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aUserOpensAtMostFiveTicketsInTenMinutes();
    void simultaneousTicketsStopAtTheLimit();
    void aSubjectStaysOneLine_data();
    void aSubjectStaysOneLine();
    void theStaffMailHasOneLinePerField();

private:
    // The default subject is a plain one-line text, used wherever only the count of tickets
    // matters.
    httplib::Result createTicket(const TestUser &user, const QString &subject = u"تعذر فتح بنك الأسئلة"_s);
    // Runs a single-value count query for one user; a null value reads as -1, so it can never
    // match an expected count.
    int countFor(const QString &sql, const QString &userId);
    int ticketsOf(const QString &userId);
    int notificationsAbout(const QString &userId);

    GatewayTestEnv m_env;
    std::unique_ptr<TestDatabase> m_sql;
    QStringList m_ticketOwners; // users whose tickets notified the administrators
    std::mutex m_ownersMutex; // tickets are also sent from several threads at once
};

namespace {

// The exact message body expected with a 429 answer; the comparison is character for character.
const QString limitMessage = u"وصلت إلى الحد المسموح: 5 طلبات دعم كل 10 دقائق. انتظر قليلًا ثم حاول مرة أخرى."_s;

} // namespace

void SupportTicketLimitsTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    // m_sql exists only after this succeeds, and cleanupTestCase relies on it.
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
}

void SupportTicketLimitsTest::cleanupTestCase()
{
    // Every administrator's list would otherwise carry these tickets' notifications into other tests.
    m_sql->query(u"delete from public.admin_notifications n using public.support_tickets t "
                 "where n.related_entity_type = 'support_ticket' and n.related_entity_id = t.id::text "
                 "and t.requester_id::text = any($1::text[])"_s,
                 {u"{"_s + m_ticketOwners.join(u',') + u"}"_s});
}

httplib::Result SupportTicketLimitsTest::createTicket(const TestUser &user, const QString &subject)
{
    {
        // The owner is recorded before the request is sent, so notifications from a call whose
        // answer is lost are still cleaned up; the contains check keeps each user once.
        const std::lock_guard lock(m_ownersMutex);
        if (!m_ticketOwners.contains(user.id))
            m_ticketOwners.append(user.id);
    }
    const QJsonObject arguments{{u"p_product_key"_s, u"zelvora"_s},
                                {u"p_subject"_s, subject},
                                {u"p_category"_s, u"technical"_s},
                                {u"p_message"_s, u"تظهر رسالة خطأ عند فتح البنك."_s}};
    auto http = m_env.client();
    return http.Post("/rest/v1/rpc/create_my_support_ticket", m_env.userHeaders(user.accessToken),
                     GatewayTestEnv::toBody(arguments), "application/json");
}

int SupportTicketLimitsTest::countFor(const QString &sql, const QString &userId)
{
    // Reads the first column of the first row; count(*) always returns one row.
    return m_sql->query(sql, {userId}).first().first().value_or(u"-1"_s).toInt();
}

int SupportTicketLimitsTest::ticketsOf(const QString &userId)
{
    return countFor(u"select count(*) from public.support_tickets where requester_id = $1::uuid"_s, userId);
}

int SupportTicketLimitsTest::notificationsAbout(const QString &userId)
{
    // Notifications are matched to tickets through related_entity_id, which holds the ticket id as
    // text.
    return countFor(u"select count(*) from public.admin_notifications n join public.support_tickets t "
                    "on t.id::text = n.related_entity_id where t.requester_id = $1::uuid"_s,
                    userId);
}

void SupportTicketLimitsTest::aUserOpensAtMostFiveTicketsInTenMinutes()
{
    QString error;
    const auto teacher = m_env.createUser(u"ticket-limit"_s, &error);
    QVERIFY2(teacher, qPrintable(error));
    const auto neighbour = m_env.createUser(u"ticket-limit-other"_s, &error);
    QVERIFY2(neighbour, qPrintable(error));

    // The first five tickets succeed; the sixth, still within ten minutes, must be refused with
    // 429 and the limit message.
    for (int i = 0; i < 5; ++i) {
        const auto created = createTicket(*teacher);
        QVERIFY2(created && created->status == 200, qPrintable(GatewayTestEnv::describe(created)));
    }
    const auto refused = createTicket(*teacher);
    QVERIFY2(refused, qPrintable(GatewayTestEnv::describe(refused)));
    QCOMPARE(refused->status, 429);
    QCOMPARE(GatewayTestEnv::jsonObject(refused).value(u"message"_s).toString(), limitMessage);
    QCOMPARE(ticketsOf(teacher->id), 5);
    // The refused call leaves neither a ticket nor a notification, so both counts stay at five.
    QCOMPARE(notificationsAbout(teacher->id), 5);

    // Another user's limit is their own.
    const auto neighbours = createTicket(*neighbour);
    QVERIFY2(neighbours && neighbours->status == 200, qPrintable(GatewayTestEnv::describe(neighbours)));

    // Ten minutes on, the user may write again.
    m_sql->query(u"update public.support_tickets set created_at = created_at - interval '10 minutes 1 second' "
                 "where requester_id = $1::uuid"_s,
                 {teacher->id});
    const auto later = createTicket(*teacher);
    QVERIFY2(later && later->status == 200, qPrintable(GatewayTestEnv::describe(later)));
    // 5 earlier tickets plus the 1 new one gives 6.
    QCOMPARE(ticketsOf(teacher->id), 6);
}

void SupportTicketLimitsTest::simultaneousTicketsStopAtTheLimit()
{
    constexpr int rounds = 3;
    constexpr int callsPerRound = 20;
    for (int round = 0; round < rounds; ++round) {
        QString error;
        // A new user each round, so earlier rounds' tickets never count against this round's
        // limit.
        const auto teacher = m_env.createUser(u"ticket-burst"_s, &error);
        QVERIFY2(teacher, qPrintable(error));
        std::vector<int> statuses(callsPerRound, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < callsPerRound; ++i) {
            // statuses is sized before the threads start and each thread writes only its own
            // index; the joins below finish before the vector is read.
            threads.emplace_back([&, i] {
                const httplib::Result result = createTicket(*teacher);
                statuses[i] = result ? result->status : 0;
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        // Of 20 simultaneous calls exactly 5 succeed and the other 15 get 429; a call with no
        // answer (0) makes both counts fail.
        QCOMPARE(std::count(statuses.begin(), statuses.end(), 200), 5);
        QCOMPARE(std::count(statuses.begin(), statuses.end(), 429), callsPerRound - 5);
        QCOMPARE(ticketsOf(teacher->id), 5);
        // One notification per accepted ticket, so refused calls notify nobody.
        QCOMPARE(notificationsAbout(teacher->id), 5);
    }
}

void SupportTicketLimitsTest::aSubjectStaysOneLine_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("stored");

    // Each kind of line break, and a run of them, becomes one space; a break at the end is dropped
    // and a tab is kept.
    QTest::newRow("line feed") << u"لا يعمل الحفظ\nالعنوان: مزيف"_s << u"لا يعمل الحفظ العنوان: مزيف"_s;
    QTest::newRow("carriage return and line feed, repeated") << u"أولًا\r\n\r\nثانيًا"_s << u"أولًا ثانيًا"_s;
    QTest::newRow("line and paragraph separators") << u"أولًا\u2028ثانيًا\u2029ثالثًا"_s << u"أولًا ثانيًا ثالثًا"_s;
    QTest::newRow("next line and vertical tab") << u"أولًا\u0085ثانيًا\vثالثًا"_s << u"أولًا ثانيًا ثالثًا"_s;
    QTest::newRow("break at the end") << u"عنوان واضح\n"_s << u"عنوان واضح"_s;
    QTest::newRow("tab kept inside") << u"عمود\tآخر"_s << u"عمود\tآخر"_s;
}

void SupportTicketLimitsTest::aSubjectStaysOneLine()
{
    QFETCH(QString, subject);
    QFETCH(QString, stored);
    QString error;
    const auto teacher = m_env.createUser(u"ticket-line"_s, &error);
    QVERIFY2(teacher, qPrintable(error));
    const auto created = createTicket(*teacher, subject);
    QVERIFY2(created && created->status == 200, qPrintable(GatewayTestEnv::describe(created)));
    // The procedure returns an array whose first object carries the subject as stored.
    QCOMPARE(GatewayTestEnv::jsonArray(created).first().toObject().value(u"subject"_s).toString(), stored);

    const auto rows = m_sql->query(u"select t.subject, n.message from public.support_tickets t "
                                   "join public.admin_notifications n on n.related_entity_id = t.id::text "
                                   "where t.requester_id = $1::uuid"_s,
                                   {teacher->id});
    // The join yields one row per notification, so this also shows the ticket notified exactly
    // once.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).value_or(QString()), stored);
    // The notification message must end with " • " followed by the cleaned subject, so no break
    // reaches it either.
    QVERIFY2(rows.first().at(1).value_or(QString()).endsWith(u" • "_s + stored),
             qPrintable(rows.first().at(1).value_or(QString())));
}

void SupportTicketLimitsTest::theStaffMailHasOneLinePerField()
{
    // The name comes from the user's own sign-up data: it must not add lines either.
    QString error;
    // The name stored with the user at sign-up holds a line break, so the mail's requester line is
    // tested with text the user controls.
    const auto teacher = m_env.createUser(u"ticket-mail"_s, &error, {},
                                          QJsonObject{{u"full_name"_s, u"سارة\nالمنتج: مزيف"_s}});
    QVERIFY2(teacher, qPrintable(error));
    const auto created = createTicket(*teacher, u"لا يعمل الحفظ\nنوع الطلب: مزيف"_s);
    QVERIFY2(created && created->status == 200, qPrintable(GatewayTestEnv::describe(created)));
    // The ticket number from the procedure's answer is used both to call the mail function and to
    // find the mail in the outbox.
    const QString number = GatewayTestEnv::jsonArray(created).first().toObject().value(u"ticket_number"_s).toString();

    auto http = m_env.client();
    const auto told = http.Post("/functions/v1/support-ticket-created", m_env.userHeaders(teacher->accessToken),
                                GatewayTestEnv::toBody(QJsonObject{{u"ticket_number"_s, number}}), "application/json");
    QVERIFY2(told && told->status == 200, qPrintable(GatewayTestEnv::describe(told)));

    // The mail is found by the ticket number appearing anywhere in its body.
    const auto mails = m_sql->query(u"select body from zelvora_local.mail_outbox "
                                    "where kind = 'support_ticket_created' and position($1 in body) > 0"_s,
                                    {number});
    QCOMPARE(mails.size(), 1);
    // Empty lines are skipped, so only lines with text are counted.
    const QStringList lines = mails.first().first().value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
    // Six non-empty lines means neither the subject's break nor the name's break added a line.
    QCOMPARE(lines.size(), 6);
    // The fourth line carries the subject with its break turned into a space.
    QCOMPARE(lines.at(3), u"العنوان: لا يعمل الحفظ نوع الطلب: مزيف"_s);
    // The sixth line begins with the requester's name flattened the same way and then " <", so the
    // name stays on one line.
    QVERIFY2(lines.at(5).startsWith(u"مقدم الطلب: سارة المنتج: مزيف <"_s), qPrintable(lines.at(5)));
}

QTEST_GUILESS_MAIN(SupportTicketLimitsTest)
#include "support_ticket_limits_test.moc"
