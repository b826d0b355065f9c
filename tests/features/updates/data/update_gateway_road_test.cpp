// The main road against the real local backend: a package and a newer manifest in the public bucket app-updates
// (written with the service key, the only writer), found by the check over the gateway's HTTPS listener with the
// authority the build trusts, downloaded, verified and handed to the installer, whose launch is recorded.

#include "features/updates/data/update_installer.h"
#include "features/updates/data/update_service.h"
#include "features/updates/data/update_source_config.h"
#include "features/updates/domain/update_exception.h"
#include "features/updates/domain/update_installer_command.h"
#include "features/updates/update_test_manifests.h"
#include "support/gateway_test_env.h"
#include "support/recording_process_launcher.h"
#include "support/test_await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

class UpdateGatewayRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fromTheBucketToTheInstallersArguments();
    void onlyTheServiceRoleWritesTheBucket_data();
    void onlyTheServiceRoleWritesTheBucket();
    void aMissingManifestIsNoService();

private:
    // Writes an object of the bucket as the service role; its public address on the HTTPS listener.
    QUrl publish(const QString &name, const QByteArray &bytes, const std::string &contentType);
    // Builds the anonymous read address on the TLS listener; it uses the public object path, while
    // publish writes through the non-public upload path.
    QUrl publicUrl(const QString &name) const;

    GatewayTestEnv m_env;
    // Random folder under tests/ made once per run, so runs never read each other's objects and
    // nothing is ever published under it by chance.
    QString m_folder;
};

void UpdateGatewayRoadTest::initTestCase()
{
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    QVERIFY2(m_env.environment().missingTls().isEmpty(), qPrintable(m_env.environment().missingTls().join(u", "_s)));
    QVERIFY2(!UpdateSourceConfig::trustedAuthorities().isEmpty(),
             "the test build trusts no local authority: configure it with ZELVORA_UPDATE_TRUSTED_CA (./dev test does)");
    // Id128 gives 32 hex digits with no braces or dashes, fit for use as a path segment.
    m_folder = u"tests/"_s + QUuid::createUuid().toString(QUuid::Id128);
}

QUrl UpdateGatewayRoadTest::publicUrl(const QString &name) const
{
    QUrl url = m_env.environment().tlsUrl;
    url.setPath(u"/storage/v1/object/public/app-updates/"_s + name);
    return url;
}

QUrl UpdateGatewayRoadTest::publish(const QString &name, const QByteArray &bytes, const std::string &contentType)
{
    auto client = m_env.client();
    httplib::Headers headers = m_env.serviceHeaders();
    // Upsert lets a rerun overwrite an object of the same name instead of failing on it.
    headers.emplace("x-upsert", "true");
    const auto result = client.Post(("/storage/v1/object/app-updates/" + name.toStdString()).c_str(), headers,
                                    bytes.toStdString(), contentType.c_str());
    // A failed upload only warns, with describe's account of the result; the check that follows
    // then fails on its own.
    if (!result || result->status != 200)
        qWarning("upload of %s failed: %s", qPrintable(name), qPrintable(GatewayTestEnv::describe(result)));
    return publicUrl(name);
}

void UpdateGatewayRoadTest::fromTheBucketToTheInstallersArguments()
{
    // 300 KiB, large enough for the download to send progress reports while it runs.
    const QByteArray package = packageBytes(300 * 1024);
    ManifestFields fields;
    fields.packageUrl = publish(m_folder + u"/zelvora_62.zip"_s, package, "application/zip");
    fields.sha256 = sha256Hex(package);
    fields.sizeBytes = package.size();
    // The package is published first, so the manifest can carry its address together with a hash
    // and size taken from the same bytes.
    const QUrl manifestUrl = publish(m_folder + u"/latest.json"_s, manifestText(fields), "application/json");
    UpdateService service(manifestUrl, UpdateSourceConfig::trustedAuthorities());

    const UpdateCheckResult result = awaitTask(service.checkForUpdate());
    QVERIFY(result.available);
    QVERIFY(result.manifest);
    QCOMPARE(result.manifest->build, 62);

    QTemporaryDir temp;
    QTemporaryDir install;
    QVERIFY(temp.isValid() && install.isValid());
    const QByteArray previousTemp = qgetenv("TMPDIR");
    // TMPDIR points at a temporary folder while the download is staged, and it is restored on the
    // failure path too, because QFAIL returns from the function.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QList<UpdateDownloadProgress> reports;
    StagedUpdatePackage staged;
    try {
        staged = awaitTask(service.downloadAndVerify(
            *result.manifest, [&reports](const UpdateDownloadProgress &progress) { reports.append(progress); }));
    } catch (const UpdateException &error) {
        qputenv("TMPDIR", previousTemp);
        // causeText is added so that a failure shows the underlying cause next to the user-facing
        // message.
        QFAIL(qPrintable(error.message() + u" / "_s + error.causeText()));
    }
    qputenv("TMPDIR", previousTemp);
    QVERIFY(!reports.isEmpty());
    // The last report must cover every byte and give the known total.
    QCOMPARE(reports.last().received, package.size());
    QCOMPARE(reports.last().total, std::optional<qint64>(package.size()));
    QFile zip(staged.zipFile);
    QVERIFY(zip.open(QIODevice::ReadOnly));
    QCOMPARE(zip.readAll(), package);

    // An empty file stands in for the running executable; the expected arguments show that the
    // installer takes the install folder and the executable name from its path.
    QFile executable(install.filePath(u"zelvora.exe"_s));
    QVERIFY(executable.open(QIODevice::WriteOnly));
    executable.close();
    RecordingProcessLauncher launcher;
    UpdateInstaller installer(
        launcher, UpdateInstallerHost{QDir::toNativeSeparators(executable.fileName()), 777, u"C:\\WINDOWS"_s});
    const UpdateInstallLaunchResult launch = awaitTask(installer.launchInstaller(staged));
    QVERIFY(launch.started);
    QCOMPARE(launch.message, std::optional<QString>());
    // The recording launcher only records the launch, so exactly one detached PowerShell call is
    // expected.
    QCOMPARE(launcher.launches().size(), 1);
    const RecordingProcessLauncher::Launch started = launcher.launches().first();
    QVERIFY(started.detached);
    QCOMPARE(started.program, u"C:\\WINDOWS\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s);
    const QString scriptPath = QDir::toNativeSeparators(
        QDir(staged.workingDirectory).filePath(u"install_update.ps1"_s));
    QCOMPARE(started.arguments,
             QStringList({u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-File"_s, scriptPath, u"-ParentPid"_s,
                          u"777"_s, u"-InstallDir"_s, QDir::toNativeSeparators(install.path()), u"-PackagePath"_s,
                          staged.zipFile, u"-ExeName"_s, u"zelvora.exe"_s, u"-TargetVersion"_s, u"1.0.1"_s,
                          u"-PackageSha256"_s, QString::fromLatin1(sha256Hex(package))}));
    // The install script must already exist in the staged working directory when the launch is
    // made.
    QVERIFY(QFile::exists(scriptPath));
    QDir(staged.workingDirectory).removeRecursively();
}

void UpdateGatewayRoadTest::onlyTheServiceRoleWritesTheBucket_data()
{
    QTest::addColumn<QString>("who");

    QTest::newRow("anonymous") << u"anon"_s;
    QTest::newRow("teacher") << u"teacher"_s;
    QTest::newRow("administrator") << u"admin"_s;
}

void UpdateGatewayRoadTest::onlyTheServiceRoleWritesTheBucket()
{
    QFETCH(QString, who);

    // Starts from the anonymous headers; the user rows replace them with that user's token.
    httplib::Headers headers = m_env.anonHeaders();
    if (who != u"anon"_s) {
        QString error;
        // Only the admin row gives the new user a role; the teacher row passes an empty object.
        const QJsonObject rights = who == u"admin"_s ? QJsonObject{{u"role"_s, u"admin"_s}} : QJsonObject();
        const std::optional<TestUser> user = m_env.createUser(u"update-writer"_s, &error, rights);
        QVERIFY2(user, qPrintable(error));
        headers = m_env.userHeaders(user->accessToken);
    }
    headers.emplace("x-upsert", "true");
    const std::string name = m_folder.toStdString() + "/latest.json";
    auto client = m_env.client();
    // The body is never read as a manifest here; only the status of the write matters.
    const auto result = client.Post(("/storage/v1/object/app-updates/" + name).c_str(), headers, "{\"schema\":9}",
                                    "application/json");
    QVERIFY(result);
    // All three identities must be refused with 403.
    QCOMPARE(result->status, 403);
}

void UpdateGatewayRoadTest::aMissingManifestIsNoService()
{
    // The path lies under this run's fresh folder and is never published, so the object is known
    // to be absent.
    UpdateService service(publicUrl(m_folder + u"/nothing/latest.json"_s), UpdateSourceConfig::trustedAuthorities());
    try {
        awaitTask(service.checkForUpdate());
        // Reached only if the check succeeds, which turns an unexpected success into a failure.
        QFAIL("a missing manifest must fail the check");
    } catch (const UpdateException &error) {
        QCOMPARE(error.message(), u"تعذر الوصول إلى خدمة التحديث حاليًا."_s);
    }
}

QTEST_GUILESS_MAIN(UpdateGatewayRoadTest)
#include "update_gateway_road_test.moc"
