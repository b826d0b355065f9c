// A client's mistake over HTTP is a 4xx with a clear message, never a server error: texts too long for the
// indexes they go into, and keys that name nothing. And a server error, when there is one, tells the client its
// code and message but nothing of the server's inner state (other sessions' locks, process ids, addresses).

#include "support/gateway_test_env.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class ClientMistakesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textsTooLongForTheirIndexesAreRefused_data();
    void textsTooLongForTheirIndexesAreRefused();
    void keysThatNameNothingReadAsMissing_data();
    void keysThatNameNothingReadAsMissing();
    void serverErrorsKeepTheServersInnerStateToThemselves();
    void anUnreachableDatabaseIsNotDescribed();

private:
    GatewayTestEnv m_env;
    std::unique_ptr<TestDatabase> m_sql;
};

namespace {

// Letters that do not compress, so that the text's whole length reaches the index.
QString incompressible(int length)
{
    QRandomGenerator &random = *QRandomGenerator::global();
    const QString letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(letters.at(random.bounded(letters.size())));
    return text;
}

QString uniqueId(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

void ClientMistakesTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
}

void ClientMistakesTest::textsTooLongForTheirIndexesAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("status");

    QTest::newRow("questions/id of 10000") << u"questions"_s << u"id"_s << 10000 << 400;
    QTest::newRow("questions/id of 201") << u"questions"_s << u"id"_s << 201 << 400;
    QTest::newRow("questions/id of 200") << u"questions"_s << u"id"_s << 200 << 201;
    QTest::newRow("questions/stage of 10000") << u"questions"_s << u"stage"_s << 10000 << 400;
    QTest::newRow("questions/subject of 201") << u"questions"_s << u"subject"_s << 201 << 400;
    QTest::newRow("questions/subject of 200") << u"questions"_s << u"subject"_s << 200 << 201;
    QTest::newRow("question cards/id of 10000") << u"question_cards"_s << u"id"_s << 10000 << 400;
    QTest::newRow("question usage/question id of 10000")
        << u"user_question_usage"_s << u"question_id"_s << 10000 << 400;
    QTest::newRow("question usage/source code of 10000")
        << u"user_question_usage"_s << u"source_code"_s << 10000 << 400;
    QTest::newRow("question usage/question id of 1024 bytes")
        << u"user_question_usage"_s << u"question_id"_s << 1024 << 201;
    QTest::newRow("question usage/question id of 1025 bytes")
        << u"user_question_usage"_s << u"question_id"_s << 1025 << 400;
}

void ClientMistakesTest::textsTooLongForTheirIndexesAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(int, status);
    QString error;
    const auto teacher = m_env.createUser(u"long-texts"_s, &error);
    QVERIFY2(teacher, qPrintable(error));

    QJsonObject row;
    std::string path = "/rest/v1/" + table.toStdString();
    if (table == u"questions"_s) {
        row = QJsonObject{{u"id"_s, uniqueId(u"q_"_s)},      {u"stage"_s, u"المرحلة"_s},   {u"subject"_s, u"رياضيات"_s},
                          {u"text"_s, u"كم يساوي ٢ + ٢؟"_s}, {u"type"_s, u"fill_blank"_s}, {u"correct"_s, u"٤"_s}};
    } else if (table == u"question_cards"_s) {
        row = QJsonObject{{u"id"_s, uniqueId(u"card_"_s)}, {u"stage"_s, u"المرحلة"_s},   {u"grade"_s, u"الصف"_s},
                          {u"period"_s, u"الفصل"_s},       {u"subject"_s, u"رياضيات"_s}, {u"title"_s, u"بطاقة"_s}};
    } else {
        // As the game uploads its log: an upsert on the unique key.
        row = QJsonObject{{u"user_id"_s, teacher->id},
                          {u"source_code"_s, u"bank"_s},
                          {u"question_id"_s, uniqueId(u"q_"_s)},
                          {u"used_at"_s, u"2025-01-01T00:00:00Z"_s}};
        path += "?on_conflict=user_id,source_code,question_id";
    }
    row.insert(column, incompressible(length));

    httplib::Headers headers = m_env.userHeaders(teacher->accessToken);
    if (table == u"user_question_usage"_s)
        headers.emplace("Prefer", "resolution=merge-duplicates,return=minimal");
    auto http = m_env.client();
    const auto result = http.Post(path, headers, GatewayTestEnv::toBody(row), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QVERIFY2(result->status == status, qPrintable(GatewayTestEnv::describe(result)));
    const QString ownerColumn = table == u"user_question_usage"_s ? u"user_id"_s : u"owner_id"_s;
    const auto rows = m_sql->query(u"select count(*) from public.%1 where %2 = $1::uuid"_s.arg(table, ownerColumn),
                                   {teacher->id});
    QCOMPARE(rows.first().first().value_or(QString()), status == 201 ? u"1"_s : u"0"_s);
}

void ClientMistakesTest::keysThatNameNothingReadAsMissing_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("asAdministrator");

    QTest::newRow("active subject/unknown row")
        << u"set_my_active_subject"_s
        << uR"({"p_user_subject_id":"%1"})"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces)) << false;
    QTest::newRow("theme catalog/unknown key")
        << u"admin_save_theme_catalog"_s
        << uR"({"p_theme_key":"no_such_theme","p_label_ar":"لون","p_color_hex":"#1E3A5F","p_is_active":false})"_s
        << true;
}

void ClientMistakesTest::keysThatNameNothingReadAsMissing()
{
    QFETCH(QString, procedure);
    QFETCH(QString, arguments);
    QFETCH(bool, asAdministrator);
    QString error;
    const auto caller = m_env.createUser(u"missing-keys"_s, &error,
                                         asAdministrator ? QJsonObject{{u"role"_s, u"admin"_s}} : QJsonObject());
    QVERIFY2(caller, qPrintable(error));
    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/rpc/" + procedure.toStdString(), m_env.userHeaders(caller->accessToken),
                                  arguments.toStdString(), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 404);
    QVERIFY(!GatewayTestEnv::jsonObject(result).value(u"message"_s).toString().isEmpty());
}

void ClientMistakesTest::serverErrorsKeepTheServersInnerStateToThemselves()
{
    // A procedure failing the way a deadlock does, with the server's words about the sessions involved.
    const QString name = TestDatabase::uniqueName(u"fails_like_a_deadlock"_s);
    m_sql->execute(uR"(
        create function public.%1() returns void language plpgsql as $$
        begin
            raise exception 'deadlock detected' using errcode = '40P01',
                detail = 'Process 424242 waits for ShareLock on transaction 777; blocked by process 434343.',
                hint = 'See server log for query details.';
        end
        $$;
        grant execute on function public.%1() to authenticated;
    )"_s.arg(name));
    QString error;
    const auto teacher = m_env.createUser(u"server-error"_s, &error);
    QVERIFY2(teacher, qPrintable(error));
    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/rpc/" + name.toStdString(), m_env.userHeaders(teacher->accessToken), "{}",
                                  "application/json");
    m_sql->execute(u"drop function public.%1()"_s.arg(name));

    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 500);
    const QJsonObject body = GatewayTestEnv::jsonObject(result);
    QCOMPARE(body.value(u"code"_s).toString(), u"40P01"_s);
    QCOMPARE(body.value(u"message"_s).toString(), u"deadlock detected"_s);
    QVERIFY(body.value(u"details"_s).isNull());
    QVERIFY(body.value(u"hint"_s).isNull());
    QVERIFY2(result->body.find("424242") == std::string::npos, result->body.c_str());
}

void ClientMistakesTest::anUnreachableDatabaseIsNotDescribed()
{
    // A port nobody listens on stands for a database that is down.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString deadPort = QString::number(probe.serverPort());
    probe.close();
    SecondGateway gateway(
        m_env.environment(),
        {u"--db-url"_s, u"host=127.0.0.1 port="_s + deadPort + u" dbname=postgres connect_timeout=2"_s});
    auto http = GatewayTestEnv::client("127.0.0.1", gateway.port());
    const auto result = http.Get("/rest/v1/profiles?select=id", m_env.anonHeaders());
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 503);
    QVERIFY2(result->body.find(deadPort.toStdString()) == std::string::npos, result->body.c_str());
    QVERIFY(GatewayTestEnv::jsonObject(result).value(u"details"_s).isNull());
}

QTEST_GUILESS_MAIN(ClientMistakesTest)
#include "client_mistakes_test.moc"
