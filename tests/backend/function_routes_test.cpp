// /functions/v1 against the real test backend: each call is recorded with its caller and body.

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

private:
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
    QTest::newRow("anon/empty-body") << u"anon"_s << QString() << QString();
    QTest::newRow("service/array") << u"service"_s << u"[1,2]"_s << u"[1, 2]"_s;
}

void FunctionRoutesTest::callsAreRecordedWithTheCallerAndBody()
{
    QFETCH(QString, caller);
    QFETCH(QString, body);
    QFETCH(QString, storedBody);

    QString error;
    const auto user = m_env.createUser(u"functions"_s, &error);
    QVERIFY2(user, qPrintable(error));
    const httplib::Headers headers = caller == u"user"_s   ? m_env.userHeaders(user->accessToken)
                                     : caller == u"anon"_s ? m_env.anonHeaders()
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
    const QString expectedRole = caller == u"user"_s ? u"authenticated"_s
                                 : caller == u"anon"_s ? u"anon"_s
                                                       : u"service_role"_s;
    QCOMPARE(row.at(0).value_or(QString()), expectedRole);
    QCOMPARE(row.at(1).value_or(QString()), caller == u"user"_s ? user->id : QString());
    QCOMPARE(row.at(2).value_or(QString()), storedBody);
}

void FunctionRoutesTest::callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded_data()
{
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");

    QTest::newRow("no-key") << u"none"_s << u"{}"_s << 401;
    QTest::newRow("forged-bearer") << u"forged"_s << u"{}"_s << 401;
    QTest::newRow("garbage-body") << u"anon"_s << u"{not json"_s << 400;
}

void FunctionRoutesTest::callsWithoutAKeyOrWithABadBodyAreRefusedUnrecorded()
{
    QFETCH(QString, headers);
    QFETCH(QString, body);
    QFETCH(int, status);
    httplib::Headers sent;
    if (headers == u"anon"_s)
        sent = m_env.anonHeaders();
    else if (headers == u"forged"_s)
        sent = {{"Authorization", "Bearer eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoic2VydmljZV9yb2xlIn0.c2lnbmF0dXJl"}};
    const std::string name = "refused-" + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
    auto http = m_env.client();
    const auto result = http.Post("/functions/v1/" + name, sent, body.toStdString(), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);

    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(u"select count(*) from zelvora_local.function_calls where name = $1"_s,
                                {QString::fromStdString(name)});
    QCOMPARE(rows.at(0).at(0).value_or(QString()), u"0"_s);
}

QTEST_GUILESS_MAIN(FunctionRoutesTest)
#include "function_routes_test.moc"
