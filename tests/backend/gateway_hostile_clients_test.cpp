// The gateway against clients that misbehave: framing two parties could read two ways, pipelined
// requests, header floods, slow and idle connections, Range headers where they do not belong, and a
// database that is not there. After each it must keep serving everyone else.

#include "support/gateway_test_env.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test function, initTestCase first, and each slot ending in
// _data feeds rows to the slot of the same name without the suffix.
class GatewayHostileClientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ambiguousFramingIsRefusedAndTheConnectionClosed_data();
    void ambiguousFramingIsRefusedAndTheConnectionClosed();
    void everyPipelinedRequestIsAnswered();
    void headerLimits_data();
    void headerLimits();
    void slowAndIdleClientsDoNotStallOthers();
    void manyRangesReturnTheObjectOnce();
    void oneRangeOfAPublicObject_data();
    void oneRangeOfAPublicObject();
    void rangeOnAWriteIsIgnored();
    void everyRouteGroupAnswers503WithoutTheDatabase_data();
    void everyRouteGroupAnswers503WithoutTheDatabase();

private:
    // Raw TCP connection to the gateway's host and port, so tests can send bytes no HTTP client
    // would produce; returns null if it is not connected within 5 seconds, which every caller
    // checks with QVERIFY.
    std::unique_ptr<QTcpSocket> connectedSocket() const;
    // Everything the server sends until it closes the connection (or the deadline passes).
    static QByteArray readUntilClosed(QTcpSocket &socket, int milliseconds = 10000);
    // A failing QVERIFY2 here returns only from this helper, but it still marks the running test
    // function as failed.
    void verifyStillServing();

    GatewayTestEnv m_env;
    // A fresh bucket name per run, so the rows inserted by initTestCase never clash with those of
    // an earlier run.
    std::string m_bucket;
    std::string m_objectPath;
    // 1 MiB where byte i is i % 251; the pattern repeats every 251 bytes, so a slice read from a
    // wrong offset differs from the expected one unless the shift is a multiple of 251.
    std::string m_object;
};

namespace {

// 1048576 bytes; the range rows spell 1048570 (objectBytes - 6) and 1048576 (objectBytes) out
// literally, so they must change together with this value.
constexpr int objectBytes = 1024 * 1024;

// A complete bodiless request ending in the blank line, so several can be concatenated into one
// write to pipeline them.
QByteArray settingsRequest(const std::string &anonKey)
{
    return "GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: " + QByteArray::fromStdString(anonKey) + "\r\n\r\n";
}

} // namespace

void GatewayHostileClientsTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    // Id128 gives 32 hex digits without braces or dashes; the first 10 are kept as the suffix.
    m_bucket = "test-ranges-" + QUuid::createUuid().toString(QUuid::Id128).left(10).toStdString();
    m_objectPath = "ranges/object.bin";
    m_object.resize(objectBytes);
    for (int i = 0; i < objectBytes; ++i)
        m_object[i] = static_cast<char>(i % 251);
    // Rows go straight into the storage tables, and the bucket is public, so the range tests can
    // read the object through the public route without credentials.
    TestDatabase sql(m_env.databaseUrl());
    const QString bucket = QString::fromStdString(m_bucket);
    sql.query(u"insert into storage.buckets (id, name, public) values ($1, $1, true)"_s, {bucket});
    // The content travels as hex text and is turned back into bytes by SQL decode, so zero bytes
    // survive as a string parameter; $1 is used for both the bucket's id and its name.
    sql.query(u"insert into storage.objects (bucket_id, name, metadata, content) "
              "values ($1, $2, '{\"mimetype\":\"application/octet-stream\"}', decode($3, 'hex'))"_s,
              {bucket, QString::fromStdString(m_objectPath), QString::fromLatin1(QByteArray::fromStdString(m_object).toHex())});
}

std::unique_ptr<QTcpSocket> GatewayHostileClientsTest::connectedSocket() const
{
    const QUrl url(m_env.url());
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(url.host(), static_cast<quint16>(url.port()));
    // On a failed connect the socket is destroyed and null is returned.
    return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
}

// Polls in steps of at most 100 ms while the server keeps the connection open; the last readAll
// collects bytes that arrived together with the close. If the deadline passes first, it returns
// what it has, so callers check the socket state themselves.
QByteArray GatewayHostileClientsTest::readUntilClosed(QTcpSocket &socket, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

void GatewayHostileClientsTest::verifyStillServing()
{
    auto http = m_env.client();
    const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
}

// Each row either repeats Content-Length (even with the same value), gives a length that is not
// plain digits, names a coding other than chunked alone, or mixes chunked with a length.
void GatewayHostileClientsTest::ambiguousFramingIsRefusedAndTheConnectionClosed_data()
{
    QTest::addColumn<QByteArray>("framing");

    QTest::newRow("length/given twice, differing") << QByteArray("Content-Length: 2\r\nContent-Length: 3\r\n");
    QTest::newRow("length/given twice, same") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n");
    QTest::newRow("length/plus sign") << QByteArray("Content-Length: +2\r\n");
    QTest::newRow("length/trailing letters") << QByteArray("Content-Length: 2abc\r\n");
    QTest::newRow("coding/chunked then identity") << QByteArray("Transfer-Encoding: chunked, identity\r\n");
    QTest::newRow("coding/identity") << QByteArray("Transfer-Encoding: identity\r\n");
    QTest::newRow("coding/chunked and a length") << QByteArray("Transfer-Encoding: chunked\r\nContent-Length: 2\r\n");
}

void GatewayHostileClientsTest::ambiguousFramingIsRefusedAndTheConnectionClosed()
{
    QFETCH(QByteArray, framing);
    const auto socket = connectedSocket();
    QVERIFY(socket);
    // The body would read as a complete request under one framing and as a smuggled one under another.
    socket->write("POST /auth/v1/recover HTTP/1.1\r\nHost: x\r\napikey: " + QByteArray::fromStdString(m_env.anonKey())
                  + "\r\nContent-Type: application/json\r\n" + framing + "\r\n2\r\n{}\r\n0\r\n\r\n"
                  + settingsRequest(m_env.anonKey()));
    // Everything, including the trailing settings request, must be sent before the answer is read.
    QVERIFY(socket->waitForBytesWritten(5000));
    // Read as chunked, the body is "{}" and the settings request after it is a second request that
    // would get 200; read with Content-Length: 2, the body is "2\r" and the remaining bytes would
    // be parsed as something else.
    const QByteArray answer = readUntilClosed(*socket);
    QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.left(200).constData());
    // A 200 anywhere means the trailing settings request was taken as a request after the refusal.
    QVERIFY2(!answer.contains("HTTP/1.1 200"), answer.constData());   // nothing after the refusal was read as a request
    // The server, not the test, must have closed the connection.
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    verifyStillServing();
}

void GatewayHostileClientsTest::everyPipelinedRequestIsAnswered()
{
    const auto socket = connectedSocket();
    QVERIFY(socket);
    // Three requests in one write, sent without waiting for any answer.
    socket->write(settingsRequest(m_env.anonKey()) + settingsRequest(m_env.anonKey()) + settingsRequest(m_env.anonKey()));
    QByteArray answer;
    // QTRY re-evaluates the expression until it holds or 10 s pass; readAll drains the socket, so
    // each pass appends only new bytes and no status line is counted twice.
    QTRY_VERIFY_WITH_TIMEOUT((answer += socket->readAll()).count("HTTP/1.1 200") == 3, 10000);
}

// 431 is Request Header Fields Too Large. Per the rows, 50 headers of 40 bytes pass, while 150
// small headers, a single 40 KiB value, or 60 values of 1 KiB are refused.
void GatewayHostileClientsTest::headerLimits_data()
{
    QTest::addColumn<int>("headers");
    QTest::addColumn<int>("valueBytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("mayBeCutOff");   // the refusal may be lost when the server closes mid-flood

    QTest::newRow("within/50 small") << 50 << 40 << 200 << false;
    QTest::newRow("count/150 small") << 150 << 10 << 431 << false;
    QTest::newRow("bytes/one of 40 KiB") << 1 << 40 * 1024 << 431 << false;
    QTest::newRow("bytes/60 of 1 KiB") << 60 << 1024 << 431 << false;
    // About 8 MB of headers (4000 × 2 KiB); the server may close before it has all been sent, and
    // the answer can be lost with it.
    QTest::newRow("flood/4000 of 2 KiB") << 4000 << 2048 << 431 << true;
}

void GatewayHostileClientsTest::headerLimits()
{
    QFETCH(int, headers);
    QFETCH(int, valueBytes);
    QFETCH(int, status);
    QFETCH(bool, mayBeCutOff);
    const auto socket = connectedSocket();
    QVERIFY(socket);
    QByteArray request = "GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: " + QByteArray::fromStdString(m_env.anonKey())
                         + "\r\nConnection: close\r\n";
    for (int i = 0; i < headers; ++i)
        request += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(valueBytes, 'a') + "\r\n";
    socket->write(request + "\r\n");
    // A flood may be cut off by the refusal before it is all sent.
    socket->waitForBytesWritten(5000);
    const QByteArray answer = readUntilClosed(*socket);
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    // Only the flood row may come back empty; any answer that did arrive must start with the
    // expected status.
    if (!(mayBeCutOff && answer.isEmpty()))
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.left(200).constData());
    verifyStillServing();
}

void GatewayHostileClientsTest::slowAndIdleClientsDoNotStallOthers()
{
    // Even indices become slow clients and odd ones idle clients, 32 of each.
    constexpr int held = 64;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < held; ++i) {
        auto socket = connectedSocket();
        QVERIFY(socket);
        if (i % 2 == 0) {
            // Slow: headers begun and never finished.
            socket->write("GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\n");
            QVERIFY(socket->waitForBytesWritten(5000));
        } else {
            // Idle: one request answered, then the connection is kept open and silent.
            socket->write(settingsRequest(m_env.anonKey()));
            // Waits only until some of the answer has arrived and leaves it unread; the connection
            // is then held open without another request.
            QTRY_VERIFY_WITH_TIMEOUT(socket->bytesAvailable() > 0, 10000);
        }
        sockets.push_back(std::move(socket));
    }
    // Every one of them is still open while the others are served.
    auto http = m_env.client();
    // cpp-httplib takes seconds here, so each of the five requests below must be answered within 5
    // s while all 64 connections are held.
    http.set_read_timeout(5);
    for (int i = 0; i < 5; ++i) {
        const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
        QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    }
    // The sockets are checked only after the other client has been served, so none of them may
    // have been closed to make room.
    QVERIFY(std::all_of(sockets.begin(), sockets.end(),
                        [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; }));
}

// Fifty "0-" ranges, each covering the whole object; answered one by one they would come to 50
// MiB. A 200 with the object exactly once is required.
void GatewayHostileClientsTest::manyRangesReturnTheObjectOnce()
{
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 50; ++i)
        ranges += ",0-";
    auto http = m_env.client();
    const auto result = http.Get("/storage/v1/object/public/" + m_bucket + "/" + m_objectPath, {{"Range", ranges}});
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 200);
    QCOMPARE(result->body.size(), m_object.size());
    QVERIFY(result->body == m_object);
}

// first and last are inclusive byte offsets. For example, "bytes=-5" means offsets 1048571 to
// 1048575, and an end past the object is cut down to objectBytes - 1. Rows that are ignored expect
// the whole object, 0 to objectBytes - 1.
void GatewayHostileClientsTest::oneRangeOfAPublicObject_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("closed") << u"bytes=10-19"_s << 206 << 10 << 19;
    QTest::newRow("open") << u"bytes=1048570-"_s << 206 << objectBytes - 6 << objectBytes - 1;
    QTest::newRow("suffix") << u"bytes=-5"_s << 206 << objectBytes - 5 << objectBytes - 1;
    QTest::newRow("end past the object") << u"bytes=1048570-99999999"_s << 206 << objectBytes - 6 << objectBytes - 1;
    // A start equal to the size, 1048576, lies just past the last byte.
    QTest::newRow("start past the object") << u"bytes=1048576-"_s << 416 << 0 << 0;
    QTest::newRow("empty suffix") << u"bytes=-0"_s << 416 << 0 << 0;
    QTest::newRow("backwards: ignored") << u"bytes=20-10"_s << 200 << 0 << objectBytes - 1;
    QTest::newRow("other unit: ignored") << u"items=0-1"_s << 200 << 0 << objectBytes - 1;
}

void GatewayHostileClientsTest::oneRangeOfAPublicObject()
{
    QFETCH(QString, range);
    QFETCH(int, status);
    QFETCH(int, first);
    QFETCH(int, last);
    auto http = m_env.client();
    const auto result = http.Get("/storage/v1/object/public/" + m_bucket + "/" + m_objectPath,
                                 {{"Range", range.toStdString()}});
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    if (status == 416) {
        QCOMPARE(result->get_header_value("Content-Range"), "bytes */" + std::to_string(objectBytes));
        QVERIFY(GatewayTestEnv::json(result).isObject());
        return;
    }
    // The length is last - first + 1, so "bytes=10-19" must give 10 bytes; 200 rows compare the
    // whole object and check no Content-Range.
    QVERIFY(result->body == m_object.substr(first, last - first + 1));
    if (status == 206)
        QCOMPARE(result->get_header_value("Content-Range"),
                 "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(objectBytes));
}

void GatewayHostileClientsTest::rangeOnAWriteIsIgnored()
{
    // An unsatisfiable range on a committed write must not turn the answer into a failure.
    auto http = m_env.client();
    // A unique address, so the signup creates a new account instead of meeting an existing one.
    const std::string email = GatewayTestEnv::uniqueEmail(u"range-write"_s).toStdString();
    httplib::Headers headers = m_env.apiKeyOnly();
    // Starts beyond anything the signup answer could hold, so the range is unsatisfiable.
    headers.emplace("Range", "bytes=5000-6000");
    const auto signedUp = http.Post("/auth/v1/signup", headers,
                                    R"({"email":")" + email + R"(","password":"secret-1"})", "application/json");
    QVERIFY2(signedUp && signedUp->status == 200, qPrintable(GatewayTestEnv::describe(signedUp)));
    QVERIFY(GatewayTestEnv::jsonObject(signedUp).contains(u"access_token"_s));

    headers = m_env.apiKeyOnly();
    // Several ranges on a GET outside storage must also be ignored and the plain JSON returned.
    headers.emplace("Range", "bytes=0-0,0-0,0-0");
    const auto settings = http.Get("/auth/v1/settings", headers);
    QVERIFY2(settings && settings->status == 200, qPrintable(GatewayTestEnv::describe(settings)));
    QVERIFY(GatewayTestEnv::jsonObject(settings).contains(u"external"_s));
}

// One row per route group. GET rows carry an empty body, and the upload row posts plain bytes
// under a JSON content type.
void GatewayHostileClientsTest::everyRouteGroupAnswers503WithoutTheDatabase_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");

    QTest::newRow("auth/sign-up") << u"POST"_s << u"/auth/v1/signup"_s
                                  << uR"({"email":"nobody-db@example.test","password":"secret-1"})"_s;
    QTest::newRow("auth/sign-in") << u"POST"_s << u"/auth/v1/token?grant_type=password"_s
                                  << uR"({"email":"nobody-db@example.test","password":"secret-1"})"_s;
    QTest::newRow("auth/recover") << u"POST"_s << u"/auth/v1/recover"_s << uR"({"email":"nobody-db@example.test"})"_s;
    QTest::newRow("rest/select") << u"GET"_s << u"/rest/v1/profiles?select=id"_s << QString();
    QTest::newRow("rest/rpc") << u"POST"_s << u"/rest/v1/rpc/is_admin"_s << u"{}"_s;
    QTest::newRow("storage/public read") << u"GET"_s << u"/storage/v1/object/public/app-visuals/x.png"_s << QString();
    QTest::newRow("storage/upload") << u"POST"_s << u"/storage/v1/object/app-visuals/x.png"_s << u"bytes"_s;
    QTest::newRow("functions/call") << u"POST"_s << u"/functions/v1/probe"_s << u"{}"_s;
}

void GatewayHostileClientsTest::everyRouteGroupAnswers503WithoutTheDatabase()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    // A port nobody listens on stands for a database that is down.
    QTcpServer probe;
    // Binding port 0 on localhost lets the system pick a free port; it is closed again at once, so
    // nothing listens on it when the second gateway tries to connect.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString deadPort = QString::number(probe.serverPort());
    probe.close();
    // The second gateway gets the same environment as m_env but its own database URL, in key=value
    // form, where connect_timeout=2 bounds each connection attempt to two seconds.
    SecondGateway gateway(m_env.environment(),
                          {u"--db-url"_s, u"host=127.0.0.1 port="_s + deadPort + u" dbname=postgres connect_timeout=2"_s});
    // Requests go to the second gateway's port, not to the shared gateway.
    auto http = GatewayTestEnv::client("127.0.0.1", gateway.port());
    // A function call reaches the database only with more than the publishable key.
    const httplib::Headers headers = path.startsWith(u"/functions/"_s) ? m_env.serviceHeaders() : m_env.anonHeaders();
    // Only GET is told apart; every other method string is sent as a POST.
    const auto result = method == u"GET"_s
        ? http.Get(path.toStdString(), headers)
        : http.Post(path.toStdString(), headers, body.toStdString(), "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 503);
    QVERIFY2(GatewayTestEnv::json(result).isObject(), result->body.c_str());
}

QTEST_GUILESS_MAIN(GatewayHostileClientsTest)
#include "gateway_hostile_clients_test.moc"
