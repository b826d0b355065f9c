// The gateway against clients that send their headers slowly, many at once, beside a normal client: a request's
// headers have a deadline however steadily they trickle in, and a gateway whose connections are all taken makes
// room for a new one by closing the connection that has waited longest for its headers. Each case runs its own
// gateway with a small connection limit or a short deadline.

#include "support/gateway_test_env.h"
#include "support/second_gateway.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class GatewaySlowClientsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void headersThatTrickleInAreCutOffAtTheDeadline();
    void aKeepAliveConnectionOutlivesTheDeadline();
    void aFullGatewayStillServesANormalRequest();

private:
    std::unique_ptr<QTcpSocket> connectedSocket(int port) const;
    QByteArray settingsRequest() const;

    GatewayTestEnv m_env;
};

void GatewaySlowClientsTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
}

std::unique_ptr<QTcpSocket> GatewaySlowClientsTest::connectedSocket(int port) const
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(u"127.0.0.1"_s, static_cast<quint16>(port));
    return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
}

QByteArray GatewaySlowClientsTest::settingsRequest() const
{
    return "GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: " + QByteArray::fromStdString(m_env.anonKey())
        + "\r\n\r\n";
}

void GatewaySlowClientsTest::headersThatTrickleInAreCutOffAtTheDeadline()
{
    SecondGateway gateway(m_env.environment(), {u"--header-deadline"_s, u"1"_s});
    const auto socket = connectedSocket(gateway.port());
    QVERIFY(socket);
    socket->write("GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\n");

    // A header line every 200 ms never lets the connection fall idle; only the deadline ends it.
    QElapsedTimer trickling;
    trickling.start();
    for (int line = 0; socket->state() == QAbstractSocket::ConnectedState && trickling.elapsed() < 6000; ++line) {
        socket->write("X-Trickle-" + QByteArray::number(line) + ": a\r\n");
        socket->waitForBytesWritten(1000);
        socket->waitForDisconnected(200);
    }
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY2(trickling.elapsed() < 6000, "the gateway waited for the headers as long as they came");

    auto http = GatewayTestEnv::client("127.0.0.1", gateway.port());
    const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
}

void GatewaySlowClientsTest::aKeepAliveConnectionOutlivesTheDeadline()
{
    // The deadline runs per request: a connection that keeps sending whole requests is served for longer.
    SecondGateway gateway(m_env.environment(), {u"--header-deadline"_s, u"1"_s});
    const auto socket = connectedSocket(gateway.port());
    QVERIFY(socket);
    QElapsedTimer open;
    open.start();
    QByteArray answers;
    for (int request = 1; open.elapsed() < 1800; ++request) {
        socket->write(settingsRequest());
        QTRY_VERIFY_WITH_TIMEOUT((answers += socket->readAll()).count("HTTP/1.1 200") == request, 5000);
        // Quiet between requests, as an application is.
        socket->waitForReadyRead(400);
        answers += socket->readAll();
    }
    QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

void GatewaySlowClientsTest::aFullGatewayStillServesANormalRequest()
{
    constexpr int limit = 16;
    constexpr int slowClients = 24;
    SecondGateway gateway(m_env.environment(), {u"--connections"_s, QString::number(limit)});
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < slowClients; ++i) {
        auto socket = connectedSocket(gateway.port());
        QVERIFY(socket);
        socket->write("GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\nX-Slow: " + QByteArray::number(i) + "\r\n");
        QVERIFY(socket->waitForBytesWritten(5000));
        slow.push_back(std::move(socket));
    }

    auto http = GatewayTestEnv::client("127.0.0.1", gateway.port());
    http.set_keep_alive(false);
    for (int i = 0; i < 5; ++i) {
        const auto result = http.Get("/auth/v1/settings", m_env.apiKeyOnly());
        QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    }
    // Room was made by closing the clients that had waited longest; the latest ones still wait.
    QTRY_COMPARE_WITH_TIMEOUT(slow.front()->state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(slow.back()->state(), QAbstractSocket::ConnectedState);
}

QTEST_GUILESS_MAIN(GatewaySlowClientsTest)
#include "gateway_slow_clients_test.moc"
