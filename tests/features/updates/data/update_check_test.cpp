// The manifest check over real TLS, against a scripted HTTPS server that the local authority's certificate makes
// trusted through the service's seam: what a newer, an equal and a broken manifest give, and every failure's message.

#include "features/updates/data/update_service.h"
#include "features/updates/domain/update_exception.h"
#include "features/updates/update_test_manifests.h"
#include "support/scripted_tls_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_environment.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

namespace {

// Path the scripted server answers the manifest on; serviceFor turns it into a full address with
// m_server->url, so the host and port always come from the running server.
const QString manifestPath = u"/storage/v1/object/public/app-updates/zelvora/windows/latest.json"_s;
// Only the package's address goes into the manifest; no test here asks the server for this path.
const QString packagePath = u"/storage/v1/object/public/app-updates/zelvora/windows/zelvora_62.zip"_s;

// Kept at namespace scope because failuresAndTheirMessages compares each row's expected message
// with it to choose the short limits.
const QString timedOutText = u"استغرق التحقق من التحديث وقتًا أطول من المتوقع."_s;

// Short limits keep the time-out cases quick; every other case gets limits that a loaded machine cannot trip, or a
// slow local answer would read as a time-out.
UpdateServiceLimits quickLimits()
{
    UpdateServiceLimits limits;
    // 300 ms is how long the "no answer" row waits for response headers before the check fails.
    limits.manifestHeaders = std::chrono::milliseconds(300);
    // Bounds the gap between body bytes, which the "body stalls" row trips after its first 100
    // bytes arrive.
    limits.bodyIdle = std::chrono::milliseconds(300);
    return limits;
}

// Twenty seconds for both waits is far above any local round trip, so only a real hang could fail
// these rows.
UpdateServiceLimits patientLimits()
{
    UpdateServiceLimits limits;
    limits.manifestHeaders = std::chrono::seconds(20);
    limits.bodyIdle = std::chrono::seconds(20);
    return limits;
}

// Runs one check to completion and returns the thrown UpdateException's message; a successful
// check returns a fixed marker so a failed QCOMPARE shows that no error happened. Exceptions of
// other types are not caught and leave the test function.
QString failureOf(UpdateService &service)
{
    try {
        awaitTask(service.checkForUpdate());
    } catch (const UpdateException &error) {
        return error.message();
    }
    return u"(no failure)"_s;
}

} // namespace

class UpdateCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aNewerBuildIsOffered();
    void theSameOrAnOlderBuildIsNotOffered_data();
    void theSameOrAnOlderBuildIsNotOffered();
    void failuresAndTheirMessages_data();
    void failuresAndTheirMessages();
    void aRedirectIsNotFollowed();
    void anUnsafeSourceIsNeverAsked_data();
    void anUnsafeSourceIsNeverAsked();
    void aClosedPortIsNoConnection();
    void anUntrustedCertificateFailsTheCheck();

private:
    // Each service is aimed at the scripted server and given that server's certificate
    // authorities, which lets TLS verify the local certificate.
    std::unique_ptr<UpdateService> serviceFor(const QString &path, UpdateServiceLimits limits = patientLimits())
    {
        return std::make_unique<UpdateService>(m_server->url(path), m_server->certificateAuthorities(), limits);
    }
    // Manifest fields whose package sits on the same server under packagePath; sha256 and
    // sizeBytes both describe the 7-byte text "package", and the build number comes from
    // ManifestFields' default, 62 in aNewerBuildIsOffered.
    ManifestFields newerBuild() const
    {
        ManifestFields fields;
        fields.packageUrl = m_server->url(packagePath);
        fields.sha256 = sha256Hex("package");
        fields.sizeBytes = 7;
        return fields;
    }

    // Recreated by init before every test function and every data row, so served routes and
    // request counts never carry over.
    std::unique_ptr<ScriptedTlsServer> m_server;
};

void UpdateCheckTest::init()
{
    m_server = std::make_unique<ScriptedTlsServer>(TestEnvironment::fromProcess());
    // Stops the test with the server's own reason when it could not start listening.
    QVERIFY2(m_server->isListening(), qPrintable(m_server->problem()));
}

void UpdateCheckTest::aNewerBuildIsOffered()
{
    ManifestFields fields = newerBuild();
    // Marked mandatory so that isRequiredFor(61) can be checked below; 61 is the build the data
    // rows treat as the running one.
    fields.mandatory = true;
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
    const auto service = serviceFor(manifestPath);

    const UpdateCheckResult result = awaitTask(service->checkForUpdate());
    QVERIFY(result.available);
    QVERIFY(result.manifest);
    QCOMPARE(result.manifest->build, 62);
    QCOMPARE(result.manifest->version, u"1.0.1"_s);
    QCOMPARE(result.manifest->packageUri, m_server->url(packagePath));
    QVERIFY(result.manifest->isRequiredFor(61));

    // Asked once, for JSON and past any cache.
    QCOMPARE(m_server->requestCount(manifestPath), 1);
    // Lower-cased and matched after a CRLF, so each header is found only at the start of a line,
    // whatever case the service sends.
    const QByteArray head = m_server->requests(manifestPath).first().toLower();
    QVERIFY2(head.contains("\r\naccept: application/json"), head.constData());
    QVERIFY2(head.contains("\r\ncache-control: no-cache"), head.constData());
}

void UpdateCheckTest::theSameOrAnOlderBuildIsNotOffered_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("byteOrderMark");

    // 61 equals the running build and 12 is below it; neither counts as newer.
    QTest::newRow("same build") << 61 << false;
    QTest::newRow("older build") << 12 << false;
    // Prepends a UTF-8 byte-order mark to the JSON, so the check must accept it instead of
    // reporting invalid data.
    QTest::newRow("same build, with a byte-order mark") << 61 << true;
}

void UpdateCheckTest::theSameOrAnOlderBuildIsNotOffered()
{
    QFETCH(int, build);
    QFETCH(bool, byteOrderMark);

    ManifestFields fields = newerBuild();
    fields.build = build;
    const QByteArray text = (byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + manifestText(fields);
    m_server->serve(manifestPath, ScriptedReply::ok(text));
    const auto service = serviceFor(manifestPath);

    const UpdateCheckResult result = awaitTask(service->checkForUpdate());
    QVERIFY(!result.available);
    QVERIFY(!result.manifest);
}

void UpdateCheckTest::failuresAndTheirMessages_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("message");

    // Every non-success status and a 204 with no body all give this one message.
    const QString unreachable = u"تعذر الوصول إلى خدمة التحديث حاليًا."_s;
    const QString invalid = u"بيانات التحديث غير صالحة."_s;
    const QString timedOut = timedOutText;

    QTest::newRow("status/404") << ScriptedReply::withStatus(404, "{}") << unreachable;
    QTest::newRow("status/500") << ScriptedReply::withStatus(500) << unreachable;
    QTest::newRow("status/204") << ScriptedReply::withStatus(204) << unreachable;

    QTest::newRow("body/a list") << ScriptedReply::ok("[1, 2]") << invalid;
    QTest::newRow("body/not JSON") << ScriptedReply::ok("<html>gateway</html>") << invalid;
    // The JSON shape is well formed and only the bytes of the platform value are not UTF-8, so
    // decoding the text must be what fails.
    QTest::newRow("body/malformed UTF-8") << ScriptedReply::ok("{\"schema\":1,\"platform\":\"\xc3\x28\"}") << invalid;
    QTest::newRow("body/empty") << ScriptedReply::ok({}) << invalid;
    // A well-formed object with an unsupported schema and no other fields, so validation fails
    // rather than parsing.
    QTest::newRow("body/broken rule") << ScriptedReply::ok("{\"schema\":2}") << invalid;
    // 1,048,577 bytes, one over 1 MiB; with the announced length the service can refuse it before
    // reading the body.
    ScriptedReply huge = ScriptedReply::ok(QByteArray(1024 * 1024 + 1, ' '));
    QTest::newRow("body/over 1 MiB, announced") << huge << invalid;
    // With contentLength cleared the same body goes out without a length, so the limit has to be
    // enforced on the bytes actually received.
    huge.contentLength = std::optional<qint64>();
    QTest::newRow("body/over 1 MiB, unannounced") << huge << invalid;

    QTest::newRow("time/no answer") << ScriptedReply::never() << timedOut;
    // 12 + 2000 + 1 = 2013 bytes, of which only 100 are sent before the server stalls; the headers
    // have already arrived, so the body-idle limit must be what fires.
    ScriptedReply stalled = ScriptedReply::ok(QByteArray("{\"schema\":1,") + QByteArray(2000, ' ') + "}");
    stalled.sentBytes = 100;
    stalled.ending = ScriptedReply::Ending::stall;
    QTest::newRow("time/body stalls") << stalled << timedOut;

    // Same 2013-byte body and 100 sent bytes but without the stall ending, so the connection ends
    // mid-body; that gives the no-connection message rather than invalid data.
    ScriptedReply cut = ScriptedReply::ok(QByteArray("{\"schema\":1,") + QByteArray(2000, ' ') + "}");
    cut.sentBytes = 100;
    QTest::newRow("connection/closed mid-body") << cut << u"تعذر الاتصال بالإنترنت للتحقق من التحديث."_s;
}

void UpdateCheckTest::failuresAndTheirMessages()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, message);

    m_server->serve(manifestPath, reply);
    // Rows carry no separate flag, so the expected message decides which ones get the 300 ms
    // limits.
    const auto service = serviceFor(manifestPath, message == timedOutText ? quickLimits() : patientLimits());
    QCOMPARE(failureOf(*service), message);
}

void UpdateCheckTest::aRedirectIsNotFollowed()
{
    const QString elsewhere = u"/elsewhere/latest.json"_s;
    m_server->serve(elsewhere, ScriptedReply::ok(manifestText(newerBuild())));
    // The redirect points at the same server under the host name "localhost", and that target
    // serves a valid newer manifest, so following the redirect would have produced an offer.
    m_server->serve(manifestPath, ScriptedReply::redirect(m_server->url(elsewhere, u"localhost"_s)));
    const auto service = serviceFor(manifestPath);

    QCOMPARE(failureOf(*service), u"تعذر الوصول إلى خدمة التحديث حاليًا."_s);
    // A zero count proves the redirect was never followed, not followed and then refused.
    QCOMPARE(m_server->requestCount(elsewhere), 0);
}

void UpdateCheckTest::anUnsafeSourceIsNeverAsked_data()
{
    QTest::addColumn<QString>("manifestScheme");
    QTest::addColumn<QString>("packageHost");
    QTest::addColumn<QString>("packageScheme");
    QTest::addColumn<QString>("packageFile");
    QTest::addColumn<QString>("message");

    QTest::newRow("manifest/plain http") << u"http"_s << u"127.0.0.1"_s << u"https"_s << u"zelvora_62.zip"_s
                                         << u"مصدر التحديث غير آمن أو غير صالح."_s;
    QTest::newRow("package/other host") << u"https"_s << u"localhost"_s << u"https"_s << u"zelvora_62.zip"_s
                                        << u"رابط ملف التحديث غير آمن أو غير صالح."_s;
    QTest::newRow("package/plain http") << u"https"_s << u"127.0.0.1"_s << u"http"_s << u"zelvora_62.zip"_s
                                        << u"رابط ملف التحديث غير آمن أو غير صالح."_s;
    QTest::newRow("package/an executable")
        << u"https"_s << u"127.0.0.1"_s << u"https"_s << u"zelvora_62.exe"_s << u"صيغة حزمة التحديث غير مدعومة."_s;
}

void UpdateCheckTest::anUnsafeSourceIsNeverAsked()
{
    QFETCH(QString, manifestScheme);
    QFETCH(QString, packageHost);
    QFETCH(QString, packageScheme);
    QFETCH(QString, packageFile);
    QFETCH(QString, message);

    ManifestFields fields = newerBuild();
    // Refused even when nothing newer is offered: the package address is checked first.
    fields.build = 61;
    QUrl package = m_server->url(u"/"_s + packageFile, packageHost);
    package.setScheme(packageScheme);
    fields.packageUrl = package;
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
    QUrl manifest = m_server->url(manifestPath);
    manifest.setScheme(manifestScheme);
    // Built directly rather than through serviceFor, because the manifest address's scheme has
    // been changed.
    UpdateService service(manifest, m_server->certificateAuthorities(), patientLimits());

    QCOMPARE(failureOf(service), message);
    // Only the plain-http manifest must go unasked; in the package rows the manifest is fetched,
    // and only its package address is refused.
    if (manifestScheme == u"http"_s)
        QCOMPARE(m_server->requestCount(manifestPath), 0);
}

void UpdateCheckTest::aClosedPortIsNoConnection()
{
    // Scheme and path are set on the closed-port address so that only the refused connection can
    // fail the check.
    QUrl closed = closedPortUrl();
    closed.setScheme(u"https"_s);
    closed.setPath(manifestPath);
    UpdateService service(closed, m_server->certificateAuthorities(), patientLimits());
    QCOMPARE(failureOf(service), u"تعذر الاتصال بالإنترنت للتحقق من التحديث."_s);
}

void UpdateCheckTest::anUntrustedCertificateFailsTheCheck()
{
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(newerBuild())));
    // With an empty authority list the server's certificate cannot be verified; this gives the
    // general failure message, not the no-connection one.
    UpdateService service(m_server->url(manifestPath), {}, patientLimits());
    QCOMPARE(failureOf(service), u"تعذر التحقق من وجود تحديث."_s);
}

QTEST_GUILESS_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
