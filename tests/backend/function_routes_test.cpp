// /functions/v1 against the real test backend: each call of a signed-in user or the service is recorded with its
// caller and body (a body over the cap by its size alone), and support-ticket-created mails the support address
// about the requester's own new ticket, once.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class FunctionRoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void callsAreRecordedWithTheCallerAndBody_data();
    void callsAreRecordedWithTheCallerAndBody();
    void callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded_data();
    void callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded();
    void bodiesOverTheCapAreRecordedByTheirSize_data();
    void bodiesOverTheCapAreRecordedByTheirSize();
    void supportTicketCreatedMailsOnlyTheRequestersNewTicketOnce_data();
    void supportTicketCreatedMailsOnlyTheRequestersNewTicketOnce();
    void supportTicketCreatedMailsTheProgramSettingsAddress();

private:
    // The new ticket's number, or an empty text with *error set.
    QString createTicket(const TestUser &user, QString *error);
    httplib::Result callSupportTicketCreated(const httplib::Headers &headers, const std::string &body);
    int mailsAbout(const QString &ticketNumber);

    GatewayTestEnv m_env;
};

void FunctionRoutesTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
}

void FunctionRoutesTest::callsAreRecordedWithTheCallerAndBody_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("storedBody");   // as jsonb text; empty for SQL NULL

    QTest::newRow("user/object") << u"user"_s << uR"({"ticket_id":"t-1","note":"مرحبا"})"_s
                                 << uR"({"note": "مرحبا", "ticket_id": "t-1"})"_s;
    QTest::newRow("user/empty-body") << u"user"_s << QString() << QString();
    QTest::newRow("service/array") << u"service"_s << u"[1,2]"_s << u"[1, 2]"_s;
    QTest::newRow("user/nested as deep as allowed")
        << u"user"_s << QString(64, u'[') + QString(64, u']') << QString(64, u'[') + QString(64, u']');
}

void FunctionRoutesTest::callsAreRecordedWithTheCallerAndBody()
{
    QFETCH(QString, caller);
    QFETCH(QString, body);
    QFETCH(QString, storedBody);

    QString error;
    const auto user = m_env.createUser(u"functions"_s, &error);
    QVERIFY2(user, qPrintable(error));
    const httplib::Headers headers = caller == u"user"_s ? m_env.userHeaders(user->accessToken)
                                                         : m_env.serviceHeaders();
    // A fresh name per row finds exactly this call in the log.
    const std::string name = "support-ticket-created-" + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
    auto http = m_env.client();
    const auto result = http.Post("/functions/v1/" + name, headers, body.toStdString(), "application/json");
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(GatewayTestEnv::jsonObject(result).value(u"ok"_s).toBool(), true);

    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(u"select caller_role, caller_id::text, body::text from zelvora_local.function_calls "
                                "where name = $1"_s,
                                {QString::fromStdString(name)});
    QCOMPARE(rows.size(), 1);
    const auto &row = rows.at(0);
    const QString expectedRole = caller == u"user"_s ? u"authenticated"_s : u"service_role"_s;
    QCOMPARE(row.at(0).value_or(QString()), expectedRole);
    QCOMPARE(row.at(1).value_or(QString()), caller == u"user"_s ? user->id : QString());
    QCOMPARE(row.at(2).value_or(QString()), storedBody);
}

void FunctionRoutesTest::callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded_data()
{
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");

    const QString deep = QString(100000, u'[') + QString(100000, u']');
    QTest::newRow("caller/no key") << u"none"_s << u"{}"_s << 401;
    QTest::newRow("caller/forged bearer") << u"forged"_s << u"{}"_s << 401;
    QTest::newRow("caller/publishable key alone") << u"anon"_s << u"{}"_s << 401;
    QTest::newRow("caller/publishable key alone, deep body") << u"anon"_s << deep << 401;
    QTest::newRow("body/garbage") << u"user"_s << u"{not json"_s << 400;
    QTest::newRow("body/nested 100000 deep") << u"user"_s << deep << 400;
    QTest::newRow("body/nested one past the limit") << u"user"_s << QString(65, u'[') + QString(65, u']') << 400;
    QTest::newRow("body/nested past the limit, brackets in texts ignored")
        << u"service"_s << uR"({"a":"]]]]","b":)"_s + QString(70, u'[') + QString(70, u']') + u"}"_s << 400;
}

void FunctionRoutesTest::callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded()
{
    QFETCH(QString, headers);
    QFETCH(QString, body);
    QFETCH(int, status);
    httplib::Headers sent;
    if (headers == u"anon"_s) {
        sent = m_env.anonHeaders();
    } else if (headers == u"service"_s) {
        sent = m_env.serviceHeaders();
    } else if (headers == u"user"_s) {
        QString error;
        const auto user = m_env.createUser(u"functions-refused"_s, &error);
        QVERIFY2(user, qPrintable(error));
        sent = m_env.userHeaders(user->accessToken);
    } else if (headers == u"forged"_s) {
        sent = {{"Authorization", "Bearer eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoic2VydmljZV9yb2xlIn0.c2lnbmF0dXJl"}};
    }
    const std::string name = "refused-" + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
    auto http = m_env.client();
    const auto result = http.Post("/functions/v1/" + name, sent, body.toStdString(), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    QVERIFY(GatewayTestEnv::jsonObject(result).contains(u"message"_s));

    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(u"select count(*) from zelvora_local.function_calls where name = $1"_s,
                                {QString::fromStdString(name)});
    QCOMPARE(rows.at(0).at(0).value_or(QString()), u"0"_s);
}

void FunctionRoutesTest::bodiesOverTheCapAreRecordedByTheirSize_data()
{
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("kept");

    QTest::newRow("at the cap") << 64 * 1024 << true;
    QTest::newRow("one byte over") << 64 * 1024 + 1 << false;
    QTest::newRow("760 KB") << 760 * 1000 << false;
}

void FunctionRoutesTest::bodiesOverTheCapAreRecordedByTheirSize()
{
    QFETCH(int, bodyBytes);
    QFETCH(bool, kept);
    QString error;
    const auto user = m_env.createUser(u"functions-cap"_s, &error);
    QVERIFY2(user, qPrintable(error));
    const std::string head = R"({"padding":")";
    const std::string body = head + std::string(bodyBytes - head.size() - 2, 'x') + "\"}";
    const std::string name = "capped-" + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
    auto http = m_env.client();
    const auto result = http.Post("/functions/v1/" + name, m_env.userHeaders(user->accessToken), body,
                                  "application/json");
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));

    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(
        u"select body is not null, body_bytes, caller_id::text from zelvora_local.function_calls "
        "where name = $1"_s,
        {QString::fromStdString(name)});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).value_or(QString()), kept ? u"t"_s : u"f"_s);
    QCOMPARE(rows.at(0).at(1).value_or(QString()), QString::number(bodyBytes));
    QCOMPARE(rows.at(0).at(2).value_or(QString()), user->id);
}

QString FunctionRoutesTest::createTicket(const TestUser &user, QString *error)
{
    const QJsonObject parameters{
        {u"p_product_key"_s, u"zelvora"_s},
        {u"p_subject"_s, u"تعذر فتح بنك الأسئلة"_s},
        {u"p_category"_s, u"technical"_s},
        {u"p_message"_s, u"تظهر رسالة خطأ عند فتح البنك."_s},
    };
    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/rpc/create_my_support_ticket", m_env.userHeaders(user.accessToken),
                                  GatewayTestEnv::toBody(parameters), "application/json");
    const QString number =
        GatewayTestEnv::jsonArray(result).first().toObject().value(u"ticket_number"_s).toString();
    if (!result || result->status != 200 || number.isEmpty())
        *error = u"creating a ticket failed: "_s + GatewayTestEnv::describe(result);
    return number;
}

httplib::Result FunctionRoutesTest::callSupportTicketCreated(const httplib::Headers &headers, const std::string &body)
{
    auto http = m_env.client();
    return http.Post("/functions/v1/support-ticket-created", headers, body, "application/json");
}

int FunctionRoutesTest::mailsAbout(const QString &ticketNumber)
{
    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(u"select count(*) from zelvora_local.mail_outbox "
                                "where kind = 'support_ticket_created' and position($1 in body) > 0"_s,
                                {ticketNumber});
    return rows.at(0).at(0).value_or(u"-1"_s).toInt();
}

void FunctionRoutesTest::supportTicketCreatedMailsOnlyTheRequestersNewTicketOnce_data()
{
    QTest::addColumn<QString>("caller");     // requester, other, anon, service
    QTest::addColumn<QString>("body");       // "%1" stands for the requester's ticket number
    QTest::addColumn<QString>("before");     // "", "called once", "created 11 minutes ago"
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mails");          // about the ticket, afterwards

    const QString own = uR"({"ticket_number":"%1"})"_s;
    QTest::newRow("requester/own new ticket") << u"requester"_s << own << QString() << 200 << 1;
    QTest::newRow("requester/padded number") << u"requester"_s << uR"({"ticket_number":" %1 "})"_s << QString()
                                             << 200 << 1;
    QTest::newRow("requester/repeat") << u"requester"_s << own << u"called once"_s << 409 << 1;
    QTest::newRow("requester/ticket no longer new") << u"requester"_s << own << u"created 11 minutes ago"_s << 410
                                                    << 0;
    QTest::newRow("requester/unknown number") << u"requester"_s << uR"({"ticket_number":"%1-X"})"_s << QString()
                                              << 404 << 0;
    QTest::newRow("requester/no number") << u"requester"_s << u"{}"_s << QString() << 400 << 0;
    QTest::newRow("requester/number not a text") << u"requester"_s << uR"({"ticket_number":7})"_s << QString() << 400
                                                 << 0;
    QTest::newRow("other user/requester's number") << u"other"_s << own << QString() << 404 << 0;
    QTest::newRow("no session/anon key") << u"anon"_s << own << QString() << 401 << 0;
    QTest::newRow("no session/service key") << u"service"_s << own << QString() << 401 << 0;
}

void FunctionRoutesTest::supportTicketCreatedMailsOnlyTheRequestersNewTicketOnce()
{
    QFETCH(QString, caller);
    QFETCH(QString, body);
    QFETCH(QString, before);
    QFETCH(int, status);
    QFETCH(int, mails);

    QString error;
    const auto requester = m_env.createUser(u"ticket-requester"_s, &error);
    QVERIFY2(requester, qPrintable(error));
    const auto other = m_env.createUser(u"ticket-other"_s, &error);
    QVERIFY2(other, qPrintable(error));
    const QString number = createTicket(*requester, &error);
    QVERIFY2(!number.isEmpty(), qPrintable(error));
    const std::string sent = body.contains(u"%1"_s) ? body.arg(number).toStdString() : body.toStdString();

    if (before == u"called once") {
        const auto first = callSupportTicketCreated(m_env.userHeaders(requester->accessToken), sent);
        QVERIFY2(first && first->status == 200, qPrintable(GatewayTestEnv::describe(first)));
    } else if (before == u"created 11 minutes ago") {
        TestDatabase sql(m_env.databaseUrl());
        sql.query(u"update public.support_tickets set created_at = now() - interval '11 minutes' "
                  "where ticket_number = $1"_s,
                  {number});
    }

    const httplib::Headers headers = caller == u"requester"_s ? m_env.userHeaders(requester->accessToken)
                                     : caller == u"other"_s   ? m_env.userHeaders(other->accessToken)
                                     : caller == u"anon"_s    ? m_env.anonHeaders()
                                                              : m_env.serviceHeaders();
    const auto result = callSupportTicketCreated(headers, sent);
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    QCOMPARE(mailsAbout(number), mails);

    // Refused or not, a signed-in user's or the service's call stays in the log; one with the publishable key
    // alone is not recorded.
    TestDatabase sql(m_env.databaseUrl());
    const auto calls = sql.query(u"select count(*) from zelvora_local.function_calls "
                                 "where name = 'support-ticket-created' and body::text = ($1::jsonb)::text"_s,
                                 {QString::fromStdString(sent)});
    if (caller == u"anon"_s)
        QCOMPARE(calls.at(0).at(0).value_or(u"0"_s).toInt(), 0);
    else
        QVERIFY(calls.at(0).at(0).value_or(u"0"_s).toInt() >= 1);
}

void FunctionRoutesTest::supportTicketCreatedMailsTheProgramSettingsAddress()
{
    QString error;
    const auto requester = m_env.createUser(u"ticket-address"_s, &error);
    QVERIFY2(requester, qPrintable(error));
    TestDatabase sql(m_env.databaseUrl());
    const QString configured = GatewayTestEnv::uniqueEmail(u"desk"_s);

    struct Case {
        QString settingSql;   // the stored value, as an SQL expression over $1
        QString expected;
    };
    const Case cases[] = {
        {u"'  ' || $1 || ' '"_s, configured},
        {u"left($1, 0)"_s, u"support@zelvora.local"_s},
        {u"nullif($1, $1)"_s, u"support@zelvora.local"_s},
    };
    for (const Case &c : cases) {
        sql.query(u"insert into public.app_program_settings (id, support_email) values ('global', %1) "
                  "on conflict (id) do update set support_email = excluded.support_email"_s.arg(c.settingSql),
                  {configured});
        const QString number = createTicket(*requester, &error);
        QVERIFY2(!number.isEmpty(), qPrintable(error));
        const auto result = callSupportTicketCreated(m_env.userHeaders(requester->accessToken),
                                                     uR"({"ticket_number":"%1"})"_s.arg(number).toStdString());
        QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));

        const auto mail = sql.query(u"select to_email, subject, body from zelvora_local.mail_outbox "
                                    "where kind = 'support_ticket_created' and position($1 in body) > 0"_s,
                                    {number});
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail.at(0).at(0).value_or(QString()), c.expected);
        QVERIFY(mail.at(0).at(1).value_or(QString()).contains(number));
        const QString text = mail.at(0).at(2).value_or(QString());
        QVERIFY2(text.contains(u"تعذر فتح بنك الأسئلة"_s), qPrintable(text));
        QVERIFY2(text.contains(u"مشكلة تقنية"_s), qPrintable(text));
        QVERIFY2(text.contains(requester->email), qPrintable(text));
    }
    sql.execute(u"delete from public.app_program_settings where id = 'global'"_s);
}

QTEST_GUILESS_MAIN(FunctionRoutesTest)
#include "function_routes_test.moc"
