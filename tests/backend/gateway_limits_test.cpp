// The gateway under bad input: body size limits per route, unknown routes, and malformed HTTP,
// after each of which it must still answer.

#include "support/gateway_test_env.h"

#include <QTcpSocket>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each row and each malformed request ends with verifyStillServing, so a gateway that stopped
// answering fails the row that caused it.
class GatewayLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void jsonBodiesOverTheRoutesLimitAreRefused_data();
    void jsonBodiesOverTheRoutesLimitAreRefused();
    void unknownRouteAnswersJson();
    void malformedRequestsDoNotStopTheGateway_data();
    void malformedRequestsDoNotStopTheGateway();

private:
    // A failing QVERIFY2 inside only returns from this helper, but the current row is still marked
    // as failed.
    void verifyStillServing();
    GatewayTestEnv m_env;
};

void GatewayLimitsTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
}

// bodyBytes is the exact total body size. 1000 × 1000 = 1,000,000 stays under 1 MiB (1,048,576)
// and passes, while 1100 × 1024 = 1,126,400 is over it and refused.
void GatewayLimitsTest::jsonBodiesOverTheRoutesLimitAreRefused_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<int>("status");

    QTest::newRow("recover/just-under-1MiB") << u"/auth/v1/recover"_s << 1000 * 1000 << 200;
    QTest::newRow("recover/over-1MiB") << u"/auth/v1/recover"_s << 1100 * 1024 << 413;
    QTest::newRow("signup/over-1MiB") << u"/auth/v1/signup"_s << 2 * 1024 * 1024 << 413;
    QTest::newRow("function/over-1MiB") << u"/functions/v1/limit-probe"_s << 2 * 1024 * 1024 << 413;
    // 13 MiB, 13,631,488 bytes.
    QTest::newRow("signup/over-the-server-cap") << u"/auth/v1/signup"_s << 13 * 1024 * 1024 << 413;
}

void GatewayLimitsTest::jsonBodiesOverTheRoutesLimitAreRefused()
{
    QFETCH(QString, route);
    QFETCH(int, bodyBytes);
    QFETCH(int, status);
    // A valid request padded with an extra field to the wanted size.
    const std::string head = R"({"email":")" + GatewayTestEnv::uniqueEmail(u"limit"_s).toStdString()
                             + R"(","password":"secret-1","padding":")";
    const std::string tail = "\"}";
    // The padding fills the body to exactly bodyBytes, which needs bodyBytes to be at least
    // head.size() + tail.size(); the size_t subtraction cannot go below zero.
    const std::string body = head + std::string(bodyBytes - head.size() - tail.size(), 'x') + tail;
    auto http = m_env.client();
    const auto result = http.Post(route.toStdString(), m_env.anonHeaders(), body, "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    // Refusals with 413 must be JSON as well.
    QVERIFY2(!GatewayTestEnv::json(result).isNull(), "every answer is JSON");
    verifyStillServing();
}

void GatewayLimitsTest::unknownRouteAnswersJson()
{
    auto http = m_env.client();
    const auto result = http.Get("/nothing/here", m_env.anonHeaders());
    QVERIFY(result);
    QCOMPARE(result->status, 404);
    QVERIFY(GatewayTestEnv::json(result).isObject());
}

// Each row breaks one thing, from the request line and the length or chunk syntax to a body cut
// short, an oversized header, raw noise and an encoded NUL in the path.
void GatewayLimitsTest::malformedRequestsDoNotStopTheGateway_data()
{
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("garbage-line") << QByteArray("HELLO THERE\r\n\r\n");
    QTest::newRow("no-http-version") << QByteArray("GET /auth/v1/settings\r\n\r\n");
    QTest::newRow("length-not-a-number")
        << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n{}");
    QTest::newRow("length-negative")
        << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n{}");
    QTest::newRow("length-huge")
        << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n{}");
    QTest::newRow("chunk-size-garbage")
        << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n");
    QTest::newRow("body-shorter-than-declared")
        << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"email\":");
    QTest::newRow("header-100KB")
        << QByteArray("GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\nX-Long: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n");
    // The explicit length 10 is needed because the literal starts with a zero byte; without it the
    // array would end at that byte and be empty.
    QTest::newRow("binary-noise") << QByteArray("\x00\xff\x13\x37\r\n\r\n\x01\x02", 10);
    QTest::newRow("path-with-nul") << QByteArray("GET /auth/v1/settings%00 HTTP/1.1\r\nHost: x\r\n\r\n");
}

void GatewayLimitsTest::malformedRequestsDoNotStopTheGateway()
{
    QFETCH(QByteArray, request);
    const QUrl url(m_env.url());
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    QVERIFY(socket.waitForBytesWritten(5000));
    // The body-shorter-than-declared row, for example, leaves the server waiting for 100 bytes
    // that never come, so the exchange ends only when the client closes its side.
    socket.disconnectFromHost();   // half the cases only end when the sender stops
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(10000);
    // Whatever arrived before the close; it may be nothing.
    const QByteArray answer = socket.readAll();
    // Either a 4xx answer or a closed connection; never a server error.
    if (!answer.isEmpty())
        QVERIFY2(answer.startsWith("HTTP/1.1 4"), answer.left(200).constData());
    verifyStillServing();
}

void GatewayLimitsTest::verifyStillServing()
{
    auto http = m_env.client();
    const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
}

QTEST_GUILESS_MAIN(GatewayLimitsTest)
#include "gateway_limits_test.moc"
