// Downloading and verifying a package over real TLS from a scripted server: what is handed on, the progress reported,
// and every way a download fails, each with its exact message, no working folder left behind and nothing launched.

#include "features/updates/data/update_service.h"
#include "features/updates/domain/update_exception.h"
#include "features/updates/update_flow_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

namespace {

// Returns the whole file, or an empty array if it cannot be opened, so a missing package fails the
// comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class UpdateDownloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aVerifiedPackageIsStaged();
    void progressWithAndWithoutASize_data();
    void progressWithAndWithoutASize();
    void twoDownloadsTwoFolders();
    void failuresAndTheirMessages_data();
    void failuresAndTheirMessages();

private:
    // Holds the scripted TLS server, the limits, the fake clock, the recording launcher and the
    // recorded exits; it is rebuilt for each test.
    std::unique_ptr<UpdateFlowFixture> m_flow;
};

void UpdateDownloadTest::init()
{
    m_flow = std::make_unique<UpdateFlowFixture>();
    // If the server could not start, its problem text becomes the failure message.
    QVERIFY2(m_flow->ready(), qPrintable(m_flow->server.problem()));
}

void UpdateDownloadTest::cleanup()
{
    // Destroying the fixture here stops the server and releases its folders before the next test's
    // init.
    m_flow.reset();
}

void UpdateDownloadTest::aVerifiedPackageIsStaged()
{
    const QByteArray package = packageBytes();
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::ok(package));
    // The manifest's size matches the package exactly, so size checks pass and only the digest
    // remains to verify.
    UpdateManifest manifest = m_flow->manifest(package, package.size());
    // The comparison ignores the letter case of the manifest's digest.
    manifest.sha256 = manifest.sha256.toUpper();
    const auto service = m_flow->makeService();

    const StagedUpdatePackage staged = awaitTask(service->downloadAndVerify(manifest, {}));
    QCOMPARE(staged.manifest, manifest);
    // Exactly one working folder is created, and the staged directory is that folder.
    QCOMPARE(m_flow->workingFolders().size(), 1);
    QCOMPARE(QDir(staged.workingDirectory).dirName(), m_flow->workingFolders().first());
    // The zip is named after build 62 and lies directly inside the working directory.
    QCOMPARE(QFileInfo(staged.zipFile).fileName(), u"update_62.zip"_s);
    QCOMPARE(QFileInfo(staged.zipFile).absolutePath(), QFileInfo(staged.workingDirectory).absoluteFilePath());
    QCOMPARE(readFile(staged.zipFile), package);
    // The package request carries nothing of the check's.
    const QByteArray head =
        m_flow->server.requests(QString::fromLatin1(UpdateFlowFixture::packagePath)).first().toLower();
    // The header is lowercased first, so a cache-control header in any letter case would be found.
    QVERIFY(!head.contains("cache-control"));
}

void UpdateDownloadTest::progressWithAndWithoutASize_data()
{
    QTest::addColumn<bool>("announced");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<bool>("expectTotal");

    // The total comes from the server's Content-Length, or failing that from a nonzero manifest
    // size; in the third row, where neither is given, no report has a total.
    QTest::newRow("announced by the server") << true << qint64(0) << true;
    QTest::newRow("given by the manifest only") << false << qint64(200 * 1024) << true;
    QTest::newRow("given by neither") << false << qint64(0) << false;
}

void UpdateDownloadTest::progressWithAndWithoutASize()
{
    QFETCH(bool, announced);
    QFETCH(qint64, sizeBytes);
    QFETCH(bool, expectTotal);

    const QByteArray package = packageBytes();
    ScriptedReply reply = ScriptedReply::ok(package);
    // Removing Content-Length leaves the manifest size as the only possible source of a total.
    if (!announced)
        reply.contentLength = std::optional<qint64>();
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), reply);
    const auto service = m_flow->makeService();

    QList<UpdateDownloadProgress> reports;
    awaitTask(
        service->downloadAndVerify(m_flow->manifest(package, sizeBytes),
                                   [&reports](const UpdateDownloadProgress &progress) { reports.append(progress); }));
    QVERIFY(!reports.isEmpty());
    // The last report covers the whole body, and the loop that follows requires every report to
    // receive more than the one before.
    QCOMPARE(reports.last().received, package.size());
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].received > reports[i - 1].received);
    for (const UpdateDownloadProgress &report : reports) {
        // A total is either present in every report or in none; a fraction exists exactly when a
        // total does.
        QCOMPARE(report.total.has_value(), expectTotal);
        QCOMPARE(report.fraction().has_value(), expectTotal);
    }
    if (expectTotal)
        QCOMPARE(reports.last().fraction(), std::optional<double>(1.0));
}

void UpdateDownloadTest::twoDownloadsTwoFolders()
{
    const QByteArray package = packageBytes(1000);
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::ok(package));
    const auto service = m_flow->makeService();
    const UpdateManifest manifest = m_flow->manifest(package, package.size());

    const StagedUpdatePackage first = awaitTask(service->downloadAndVerify(manifest, {}));
    const StagedUpdatePackage second = awaitTask(service->downloadAndVerify(manifest, {}));
    // A second download of the same manifest gets a new folder, and the first folder is still
    // there alongside it.
    QVERIFY(first.workingDirectory != second.workingDirectory);
    QCOMPARE(m_flow->workingFolders().size(), 2);
    QCOMPARE(readFile(second.zipFile), package);
}

void UpdateDownloadTest::failuresAndTheirMessages_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<qint64>("sizeBytes"); // the manifest's; -1: the package's own size
    QTest::addColumn<QString>("target"); // where the manifest says the package lies
    QTest::addColumn<QString>("message");

    const QByteArray package = packageBytes();
    const QString refused = u"تعذر تنزيل ملف التحديث."_s;
    const QString incomplete = u"ملف التحديث غير مكتمل."_s;
    const QString timedOut = u"استغرق تنزيل التحديث وقتًا أطول من المتوقع."_s;
    const QString offline = u"تعذر تنزيل التحديث."_s;
    const QString unsafe = u"رابط ملف التحديث غير آمن أو غير صالح."_s;
    // Marks rows whose manifest size is the package's own size, filled in by the test function.
    const qint64 own = -1;

    QTest::newRow("status/404") << ScriptedReply::withStatus(404, "not found") << own << u"server"_s << refused;
    // A redirect to another path is not followed; it is refused with the same message as a 404.
    QTest::newRow("status/redirect elsewhere")
        << ScriptedReply::redirect(QUrl(u"https://localhost/other.zip"_s)) << own << u"server"_s << refused;

    QTest::newRow("time/no answer") << ScriptedReply::never() << own << u"server"_s << timedOut;
    // The server sends 50 KiB and then goes silent with the connection left open, so the result is
    // a timeout rather than a dropped connection.
    ScriptedReply stalled = ScriptedReply::ok(package);
    stalled.sentBytes = 50 * 1024;
    stalled.ending = ScriptedReply::Ending::stall;
    QTest::newRow("time/body stalls") << stalled << own << u"server"_s << timedOut;

    ScriptedReply shortBody = ScriptedReply::ok(package.left(1000));
    // Without Content-Length, the 1000-byte body is found too short only when compared with the
    // manifest's full size.
    shortBody.contentLength = std::optional<qint64>();
    QTest::newRow("size/short body") << shortBody << qint64(package.size()) << u"server"_s << incomplete;
    ScriptedReply longBody = ScriptedReply::ok(package);
    longBody.contentLength = std::optional<qint64>();
    // Here the body runs past the 1000 bytes the manifest gives and is reported as incomplete, not
    // refused.
    QTest::newRow("size/longer than the manifest says") << longBody << qint64(1000) << u"server"_s << incomplete;
    // The server announces one byte more than the manifest. In the next row it announces one byte
    // fewer. Either mismatch reads as incomplete.
    QTest::newRow("size/announced above the manifest's")
        << ScriptedReply::ok(package) << qint64(package.size() - 1) << u"server"_s << incomplete;
    QTest::newRow("size/announced below the manifest's")
        << ScriptedReply::ok(package) << qint64(package.size() + 1) << u"server"_s << incomplete;
    // No Content-Length and a manifest size of 0, so only the unsized cap applies; the test lowers
    // that cap to 100 KiB for this row.
    QTest::newRow("size/no size anywhere, past the cap") << longBody << qint64(0) << u"capped"_s << refused;

    // The manifest's digest is for the default package while the server sends different bytes,
    // giving the integrity message; size 0 leaves the manifest size out of the check.
    QTest::newRow("digest/another package") << ScriptedReply::ok(packageBytes(1024)) << qint64(0) << u"server"_s
                                            << u"فشل التحقق من سلامة ملف التحديث. لم يتم تثبيت أي شيء."_s;

    ScriptedReply cut = ScriptedReply::ok(package);
    // The same 50 KiB as the stall, but the connection is then closed, which gives the offline
    // message rather than the timeout.
    cut.sentBytes = 50 * 1024;
    QTest::newRow("connection/closed mid-body") << cut << own << u"server"_s << offline;
    QTest::newRow("connection/closed port") << ScriptedReply::ok(package) << own << u"closedPort"_s << offline;

    // Plain http, a different host and a .exe path each change only the package address, and each
    // is rejected with a message of its own.
    QTest::newRow("address/plain http") << ScriptedReply::ok(package) << own << u"http"_s << unsafe;
    QTest::newRow("address/other host") << ScriptedReply::ok(package) << own << u"otherHost"_s << unsafe;
    QTest::newRow("address/not a zip") << ScriptedReply::ok(package) << own << u"exe"_s
                                       << u"صيغة حزمة التحديث غير مدعومة."_s;
}

void UpdateDownloadTest::failuresAndTheirMessages()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(qint64, sizeBytes);
    QFETCH(QString, target);
    QFETCH(QString, message);

    const QByteArray package = packageBytes();
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), reply);
    // Lowers the cap for unsized packages only for the "capped" row.
    if (target == u"capped"_s)
        m_flow->limits.unsizedPackageMaxBytes = 100 * 1024;
    // Rows tagged "time/" switch to short limits so their timeouts arrive quickly.
    if (QByteArray(QTest::currentDataTag()).startsWith("time/"))
        m_flow->useQuickLimits();
    // -1 means the package's own size. Other values, including 0, are taken as the manifest's
    // size.
    UpdateManifest manifest = m_flow->manifest(package, sizeBytes == -1 ? package.size() : sizeBytes);
    if (target == u"closedPort"_s) {
        // Same host and path, but pointing at a port where nothing listens.
        manifest.packageUri.setPort(closedPortUrl().port());
    } else if (target == u"http"_s) {
        manifest.packageUri.setScheme(u"http"_s);
    } else if (target == u"otherHost"_s) {
        manifest.packageUri.setHost(u"localhost"_s);
    } else if (target == u"exe"_s) {
        // Only the extension changes, so the address stays on the scripted server and only the
        // format check can refuse it.
        manifest.packageUri.setPath(manifest.packageUri.path().replace(u".zip"_s, u".exe"_s));
    }
    const auto service = m_flow->makeService();
    // The failure goes through the dialog so the test sees the message the user is shown and the
    // state the dialog is left in.
    const auto dialog = m_flow->makeDialog(manifest, *service);

    awaitTask(dialog->startUpdate());
    QCOMPARE(dialog->error(), std::optional<QString>(message));
    QVERIFY(!dialog->isBusy());
    // After a failure the dialog is idle with an empty status, no working folder remains, and
    // nothing has been launched.
    QCOMPARE(dialog->status(), QString());
    QCOMPARE(m_flow->workingFolders(), QStringList());
    QVERIFY(m_flow->launcher.launches().isEmpty());
    // Advancing the fake clock by five seconds shows that no exit was scheduled after the failure.
    m_flow->clock.advance(std::chrono::seconds(5));
    QVERIFY(m_flow->exits.isEmpty());
}

QTEST_GUILESS_MAIN(UpdateDownloadTest)
#include "update_download_test.moc"
