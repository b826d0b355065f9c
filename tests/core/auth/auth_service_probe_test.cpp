/*
 * Checks the account-service probe against the local test backend and against small local servers
 * that each misbehave in one way: they answer with a chosen status, refuse the connection, never
 * answer, or fail the secure handshake. Each case opens a client on one server's address, runs
 * probeAuthService, and compares the result's reachable flag, summary sentence, optional HTTP
 * status and detail text. The status cases show that a 4xx answer still means the service was
 * reached, while a 5xx does not. Transport failures carry no status, and their detail names the
 * exception kind.
 */
#include "core/auth/auth_service_probe.h"
#include "support/second_gateway.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/trickling_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A server that reads a request and answers it with one fixed status and no body.
class FixedStatusServer : public QTcpServer
{
public:
    // Listens on port 0 of the loopback address, so the system picks a free port and several
    // instances can run side by side; url() reads back that chosen port.
    explicit FixedStatusServer(int status)
    {
        listen(QHostAddress::LocalHost, 0);
        // Drains every queued socket in a loop, because one newConnection signal can stand for
        // more than one pending connection.
        connect(this, &QTcpServer::newConnection, this, [this, status] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, status] {
                    // Replies only when the bytes read in one readyRead contain the blank line
                    // that ends the request headers.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Only the number changes between instances; the reason phrase is fixed.
                    // Content-Length 0 with Connection close lets the client finish a response
                    // that has no body.
                    socket->write("HTTP/1.1 " + QByteArray::number(status)
                                  + " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort())); }
};

} // namespace

class AuthServiceProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theLocalServiceAnswers();
    void anUnknownKeyStillMeansTheServiceAnswered();
    void statusesFromTheServerDecideTheVerdict_data();
    void statusesFromTheServerDecideTheVerdict();
    void aRefusedConnectionIsASocketFailure();
    void aServerThatNeverAnswersTimesOut();
    void aFailedHandshakeIsReportedAsSuch();

private:
    // Passes the same value as both time limits of probeAuthService: 8 seconds unless a test
    // shortens it.
    AuthServiceProbeResult probe(const QUrl &url, std::chrono::milliseconds limit = 8s);

    std::unique_ptr<TestBackend> m_backend;
};

// Every test needs a backend started outside the test run, so without it the whole run fails at
// once instead of skipping.
void AuthServiceProbeTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

AuthServiceProbeResult AuthServiceProbeTest::probe(const QUrl &url, std::chrono::milliseconds limit)
{
    // Opens a fresh client pointed at the given server on each call, so no probe reuses another
    // test's connection.
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient(url));
    return awaitTask(probeAuthService(client->client(), limit, limit));
}

void AuthServiceProbeTest::theLocalServiceAnswers()
{
    const AuthServiceProbeResult result = probe(m_backend->url());
    QVERIFY(result.reachable);
    QCOMPARE(result.summary, u"تم الوصول إلى خدمة الحسابات بنجاح."_s);
    QCOMPARE(result.httpStatus, std::optional<int>(200));
    QCOMPARE(result.detail, u"HTTP 200"_s);
}

void AuthServiceProbeTest::anUnknownKeyStillMeansTheServiceAnswered()
{
    TestClient client;
    // Opens the client with a key the backend does not accept; the probe still counts the
    // resulting 401 as the service having answered.
    awaitTask(client.client().open(m_backend->url(), u"not-a-key"_s));
    // Uses the probe's own default limits rather than the helper's 8 seconds.
    const AuthServiceProbeResult result = awaitTask(probeAuthService(client.client()));
    QVERIFY(result.reachable);
    QCOMPARE(result.httpStatus, std::optional<int>(401));
    QCOMPARE(result.detail, u"HTTP 401"_s);
}

void AuthServiceProbeTest::statusesFromTheServerDecideTheVerdict_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("summary");

    // The rows 404 and 499 count as answered, while 500 and 503 report reachable false with the
    // unexpected-status sentence; in every row httpStatus and detail carry the number itself.
    const QString answered = u"تم الوصول إلى خدمة الحسابات بنجاح."_s;
    const QString unexpected = u"تم الوصول إلى الخادم لكنه أعاد حالة غير متوقعة."_s;
    QTest::newRow("404") << 404 << true << answered;
    QTest::newRow("499") << 499 << true << answered;
    QTest::newRow("500") << 500 << false << unexpected;
    QTest::newRow("503") << 503 << false << unexpected;
}

void AuthServiceProbeTest::statusesFromTheServerDecideTheVerdict()
{
    QFETCH(int, status);
    QFETCH(bool, reachable);
    QFETCH(QString, summary);

    FixedStatusServer server(status);
    const AuthServiceProbeResult result = probe(server.url());
    QCOMPARE(result.reachable, reachable);
    QCOMPARE(result.summary, summary);
    QCOMPARE(result.httpStatus, std::optional<int>(status));
    QCOMPARE(result.detail, u"HTTP "_s + QString::number(status));
}

void AuthServiceProbeTest::aRefusedConnectionIsASocketFailure()
{
    // Starts a second gateway only to get a port that was just in use, then stops it so the probe
    // meets a refused connection there.
    SecondGateway gateway(*m_backend, {});
    const QUrl url = gateway.url();
    gateway.stop();

    const AuthServiceProbeResult result = probe(url);
    QVERIFY(!result.reachable);
    QCOMPARE(result.summary, u"تعذر الوصول إلى خدمة الحسابات عبر الشبكة."_s);
    QVERIFY(!result.httpStatus);
    QVERIFY2(result.detail.startsWith(u"SocketException: "_s), qPrintable(result.detail));
}

void AuthServiceProbeTest::aServerThatNeverAnswersTimesOut()
{
    SilentServer server;
    // Sets 300 ms instead of the default so the timeout against a server that never replies
    // arrives quickly.
    const AuthServiceProbeResult result = probe(server.url(), 300ms);
    QVERIFY(!result.reachable);
    QCOMPARE(result.summary, u"انتهت مهلة الاتصال بخدمة الحسابات."_s);
    QVERIFY(!result.httpStatus);
    QCOMPARE(result.detail, u"TimeoutException"_s);
}

void AuthServiceProbeTest::aFailedHandshakeIsReportedAsSuch()
{
    TricklingServer server;
    // Expects the handshake sentence and a detail starting with HandshakeException; unlike the
    // other failure cases, this one does not check httpStatus.
    const AuthServiceProbeResult result = probe(server.tlsUrl());
    QVERIFY(!result.reachable);
    QCOMPARE(result.summary, u"تعذر إنشاء اتصال آمن مع خدمة الحسابات."_s);
    QVERIFY2(result.detail.startsWith(u"HandshakeException: "_s), qPrintable(result.detail));
}

QTEST_GUILESS_MAIN(AuthServiceProbeTest)
#include "auth_service_probe_test.moc"
