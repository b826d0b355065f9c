/*
 * Checks how the backend client fails when the connection itself goes wrong, using local servers
 * that misbehave on purpose. Each test opens a fresh TestClient through openedOn against a silent
 * server, a trickling server, a closed port, an unresolvable name or a proxy that cuts the body.
 * It then asserts the exception type that surfaces through awaitTask. The tests also check the
 * limit carried by a TimeoutError, the kind carried by a NetworkError, and that bounded downloads
 * stop at their byte cap.
 */
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"

#include "support/route_refusing_proxy.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "support/trickling_server.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Failures of the connection itself, against local sockets that misbehave on purpose: a server that never answers,
// one that trickles its answer a byte at a time, a port where nothing listens, a name that does not resolve.
class BackendClientFailuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void abandonsARequestThatRunsOutOfItsLimit();
    void appliesTheDefaultLimitToEveryRequest();
    void aTricklingServerStillTimesOut();
    void tellsTheKindsOfNetworkFailureApart_data();
    void tellsTheKindsOfNetworkFailureApart();
    void probeWaitsForHeadersOnlyAndNotForTheBody();
    void probeTimesOutWhenNoHeadersCome();
    void downloadStopsAtItsLimitsAndCap();

private:
    static std::unique_ptr<TestClient> openedOn(const QUrl &url);
};

// Opens a client on the given base URL with a publishable key and waits for the open to finish.
// This happens before any request, so that each later failure belongs to the request and not to
// opening.
std::unique_ptr<TestClient> BackendClientFailuresTest::openedOn(const QUrl &url)
{
    auto test = std::make_unique<TestClient>();
    awaitTask(test->client().open(url, u"publishable-key"_s));
    return test;
}

// A silent server accepts the connection and never answers, so the only way out for each call is
// its own per-request limit.
void BackendClientFailuresTest::abandonsARequestThatRunsOutOfItsLimit()
{
    SilentServer server;
    std::unique_ptr<TestClient> test = openedOn(server.url());

    RestQuery query(u"app_theme_catalog"_s);
    query.timeLimit(milliseconds(300));
    try {
        awaitTask(test->client().select(std::move(query)));
        QFAIL("a request to a silent server returned");
    } catch (const TimeoutError &error) {
        QCOMPARE(error.limit(), milliseconds(300));
        QVERIFY(error.text().startsWith(u"انتهت مهلة الاتصال بالخادم"));
    }
    // Exactly one connection reached the server, so the timed-out select was given up and not
    // retried on a new connection.
    QCOMPARE(server.connectionCount(), 1);

    // Calls other than select take their limit as an argument or an options field, and each of
    // them still ends in TimeoutError.
    QVERIFY_THROWS_EXCEPTION(TimeoutError,
                             awaitTask(test->client().rpc(u"sync_my_academic_term"_s, {}, milliseconds(200))));
    QVERIFY_THROWS_EXCEPTION(
        TimeoutError, awaitTask(test->client().invokeFunction(u"support-ticket-created"_s, {}, milliseconds(200))));
    StorageUploadOptions upload;
    upload.timeLimit = milliseconds(200);
    QVERIFY_THROWS_EXCEPTION(
        TimeoutError, awaitTask(test->client().uploadObject(u"app-visuals"_s, u"login/a.png"_s, "x", upload)));
}

// None of these calls passes a limit of its own, so each one can end only by the client-wide
// default set just below.
void BackendClientFailuresTest::appliesTheDefaultLimitToEveryRequest()
{
    SilentServer server;
    std::unique_ptr<TestClient> test = openedOn(server.url());
    // A freshly opened client starts at the standard limit; it is lowered to 250 ms so that the
    // silent server trips it quickly.
    QCOMPARE(test->client().defaultLimit(), BackendClient::standardLimit);
    test->client().setDefaultLimit(milliseconds(250));

    QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(test->client().select(RestQuery(u"profiles"_s))));
    QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(test->client().rpc(u"any"_s)));
    QVERIFY_THROWS_EXCEPTION(TimeoutError,
                             awaitTask(test->client().uploadObject(u"b"_s, u"p"_s, QByteArray("x"))));
    QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(test->client().signInWithPassword(u"a@b.com"_s, u"x"_s)));
}

// The trickling server keeps bytes flowing, so a limit that only watched for silence between bytes
// would never fire. The 700 ms must bound the whole request.
void BackendClientFailuresTest::aTricklingServerStillTimesOut()
{
    TricklingServer server;
    std::unique_ptr<TestClient> test = openedOn(server.url());

    RestQuery query(u"questions"_s);
    query.timeLimit(milliseconds(700));
    QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(test->client().select(std::move(query))));
}

// The kind is stored as an int column so that the test can compare it with NetworkError::kind()
// after a cast.
void BackendClientFailuresTest::tellsTheKindsOfNetworkFailureApart_data()
{
    QTest::addColumn<int>("kind");

    QTest::newRow("connection refused") << int(NetworkError::Kind::connectionRefused);
    QTest::newRow("host not found") << int(NetworkError::Kind::hostNotFound);
    QTest::newRow("tls handshake") << int(NetworkError::Kind::tls);
    QTest::newRow("connection closed") << int(NetworkError::Kind::connectionLost);
}

// Each data row builds the URL that provokes one kind of network failure, and then checks that the
// client names that kind and not another one.
void BackendClientFailuresTest::tellsTheKindsOfNetworkFailureApart()
{
    QFETCH(int, kind);

    TricklingServer plainServer;
    // The proxy is optional because it is only built for the connection-lost row; it forwards to
    // plainServer and resets the profiles GET partway through the body.
    std::optional<RouteRefusingProxy> cutting;
    QUrl url;
    if (kind == int(NetworkError::Kind::connectionRefused))
        url = closedPortUrl();
    else if (kind == int(NetworkError::Kind::connectionLost)) {
        cutting.emplace(plainServer.url(), QStringList());
        cutting->resetMidBody(u"GET /rest/v1/profiles"_s, RouteRefusingProxy::everyRequest);
        url = cutting->url();
    } else if (kind == int(NetworkError::Kind::hostNotFound))
        url = QUrl(u"http://zelvora-no-such-host.invalid"_s);
    else
        url = plainServer.tlsUrl(); // plain text where a TLS handshake is expected

    // Names under the reserved .invalid domain never resolve, which gives the host-not-found row a
    // failure without reaching any network.
    std::unique_ptr<TestClient> test = openedOn(url);
    RestQuery query(u"profiles"_s);
    // A generous 20 seconds keeps the time limit from firing first, so that the failure seen is
    // the network one under test.
    query.timeLimit(seconds(20));
    try {
        awaitTask(test->client().select(std::move(query)));
        QFAIL("the request did not fail");
    } catch (const NetworkError &error) {
        QCOMPARE(int(error.kind()), kind);
        // The transport's own description is kept for diagnostics, never put into the user's sentence.
        QVERIFY(!error.detail().isEmpty());
        QVERIFY(!error.text().contains(error.detail()));
    }
}

// The two durations are the connect and headers limits. A 200 status arriving while the body still
// trickles shows the probe returns once the headers come.
void BackendClientFailuresTest::probeWaitsForHeadersOnlyAndNotForTheBody()
{
    TricklingServer server;
    std::unique_ptr<TestClient> test = openedOn(server.url());
    // The body would take a day at this pace; the status comes with the headers.
    QCOMPARE(awaitTask(test->client().probeAuthSettings(seconds(8), seconds(8))), 200);
}

// The headers limit (300 ms) is far shorter than the connect limit (8 s), so the TimeoutError's
// limit shows which wait ran out.
void BackendClientFailuresTest::probeTimesOutWhenNoHeadersCome()
{
    SilentServer server;
    std::unique_ptr<TestClient> test = openedOn(server.url());
    try {
        awaitTask(test->client().probeAuthSettings(seconds(8), milliseconds(300)));
        QFAIL("the probe of a silent server returned");
    } catch (const TimeoutError &error) {
        // The connection was made at once, so it was the wait for the headers that ran out.
        QCOMPARE(error.limit(), milliseconds(300));
    }
    // Against a closed port the connection is refused at once, which surfaces as NetworkError
    // rather than as a timeout.
    QVERIFY_THROWS_EXCEPTION(NetworkError,
                             awaitTask(openedOn(closedPortUrl())->client().probeAuthSettings(seconds(8), seconds(8))));
}

// One client serves all three downloads because boundedDownload takes a full URL, so it reaches
// the trickling server too. The limits object is changed between steps, one limit at a time.
void BackendClientFailuresTest::downloadStopsAtItsLimitsAndCap()
{
    SilentServer silent;
    TricklingServer trickling;
    std::unique_ptr<TestClient> test = openedOn(silent.url());
    BackendClient &client = test->client();

    // The 10 MB cap is large enough not to matter here; only the 300 ms headers limit can end a
    // download from the silent server.
    DownloadLimits limits;
    limits.maxBytes = 10'000'000;
    limits.connectLimit = seconds(4);
    limits.headersLimit = milliseconds(300);
    try {
        awaitTask(client.boundedDownload(silent.url(), limits));
        QFAIL("a download from a silent server returned");
    } catch (const TimeoutError &error) {
        QCOMPARE(error.limit(), milliseconds(300));
    }

    // The headers now get 5 s and arrive at once from the trickling server. The body cannot finish
    // within 700 ms, so the total limit is the one reported.
    limits.headersLimit = seconds(5);
    limits.totalLimit = milliseconds(700);
    try {
        awaitTask(client.boundedDownload(trickling.url(), limits));
        QFAIL("a trickled download returned");
    } catch (const TimeoutError &error) {
        QCOMPARE(error.limit(), milliseconds(700));
    }

    // The announced length alone is past the cap.
    limits.maxBytes = 1000;
    // The total limit is raised to 30 s so that it cannot fire first; only the 1000-byte cap can
    // stop this download.
    limits.totalLimit = seconds(30);
    QVERIFY_THROWS_EXCEPTION(ResponseTooLargeError, awaitTask(client.boundedDownload(trickling.url(), limits)));
}

QTEST_GUILESS_MAIN(BackendClientFailuresTest)
#include "backend_client_failures_test.moc"
