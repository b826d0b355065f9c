// The update dialog's flow without its view: who may put the update off, the road from download to the installer's
// start and the program's end, and what a refused installer or a dialog closed midway leaves behind.

#include "features/updates/domain/update_installer_command.h"
#include "features/updates/presentation/update_available_dialog_controller.h"
#include "features/updates/update_flow_fixture.h"
#include "platform/process/process_launcher.h"
#include "support/test_await.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

// Each test gets a fresh fixture from init, so the server, clock, launcher, temporary folders and
// recorded exits never carry over from one test to the next. The dialog's controller is driven
// through startUpdate coroutines that the tests hold or await. Progress is then read back from the
// fixture's records.
class UpdateAvailableDialogControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void whoMayPutTheUpdateOff_data();
    void whoMayPutTheUpdateOff();
    void successStartsTheInstallerThenEndsTheProgramOnce();
    void aRefusedInstallerRemovesTheStagedFolder_data();
    void aRefusedInstallerRemovesTheStagedFolder();
    void thisPlatformsLauncherFailsAndLeavesNothing();
    void aRequiredUpdateCanBeTriedAgainAfterAFailure();
    void aDialogClosedAfterTheDownloadStillCleansUp();
    void aDialogClosedAfterTheInstallerStartedStillEndsTheProgram();
    void aSecondStartWhileBusyDoesNothing();

private:
    // Answers the fixture's package path with the whole package, so a download can reach
    // verification and staging.
    void servePackage()
    {
        m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::ok(m_package));
    }

    // Made again in init and destroyed in cleanup, so every test starts with a fresh server,
    // clock, launcher and temporary folders.
    std::unique_ptr<UpdateFlowFixture> m_flow;
    // The bytes served as the package; manifests are built from them so that size and hash agree
    // with what is downloaded.
    QByteArray m_package = packageBytes();
};

void UpdateAvailableDialogControllerTest::init()
{
    m_flow = std::make_unique<UpdateFlowFixture>();
    // Fails the test at once with the server's own problem text when the fixture could not start
    // its server.
    QVERIFY2(m_flow->ready(), qPrintable(m_flow->server.problem()));
}

void UpdateAvailableDialogControllerTest::cleanup()
{
    // Destroys the fixture after each test, which takes its server and temporary folders with it.
    m_flow.reset();
}

// Two ways to make an update required: the mandatory flag, or a minimum build above the running
// one. With the fixture's build, a minimum of 61 keeps the update optional, while 62 makes it
// required.
void UpdateAvailableDialogControllerTest::whoMayPutTheUpdateOff_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<int>("minimumSupportedBuild");
    QTest::addColumn<bool>("required");

    QTest::newRow("optional") << false << 0 << false;
    QTest::newRow("optional/minimum is the running build") << false << 61 << false;
    QTest::newRow("required/mandatory") << true << 0 << true;
    QTest::newRow("required/running build below the minimum") << false << 62 << true;
}

void UpdateAvailableDialogControllerTest::whoMayPutTheUpdateOff()
{
    QFETCH(bool, mandatory);
    QFETCH(int, minimumSupportedBuild);
    QFETCH(bool, required);

    // No answer: the update stays busy for as long as the test looks.
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::never());
    // Gives the hanging request 30 seconds before the header limit ends it, which is longer than
    // the test looks.
    m_flow->limits.packageHeaders = std::chrono::seconds(30);
    UpdateManifest manifest = m_flow->manifest(m_package, m_package.size(), mandatory);
    manifest.minimumSupportedBuild = minimumSupportedBuild;
    const auto service = m_flow->makeService();
    const auto dialog = m_flow->makeDialog(manifest, *service);

    QCOMPARE(dialog->isMandatory(), required);
    QCOMPARE(dialog->canPostpone(), !required);
    QVERIFY(!dialog->isBusy());

    // The task is kept, not awaited: the busy state, progress and status checked next are already
    // set before startUpdate first suspends.
    QCoro::Task<> update = dialog->startUpdate();
    QVERIFY(dialog->isBusy());
    QVERIFY(!dialog->canPostpone());
    QCOMPARE(dialog->progress(), std::optional<double>(0.0));
    QCOMPARE(dialog->status(), u"جاري تنزيل التحديث..."_s);
    // Waits until the request has really reached the server. Without this, dropping the
    // connections below could come before there is anything to drop.
    QTRY_COMPARE(m_flow->server.requestCount(QString::fromLatin1(UpdateFlowFixture::packagePath)), 1);
    QVERIFY(!dialog->canPostpone());

    // Qt sends the request again on a new connection when one closes before any answer: that one is refused.
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::withStatus(503));
    m_flow->server.dropConnections();
    // The 503 ends the update as a failure. Awaiting the task makes sure the flow has finished
    // before the postpone rule is checked again.
    awaitTask(std::move(update));
    QVERIFY(!dialog->isBusy());
    // Once the update is no longer busy, postponing goes back to what the manifest alone allows.
    QCOMPARE(dialog->canPostpone(), !required);
}

void UpdateAvailableDialogControllerTest::successStartsTheInstallerThenEndsTheProgramOnce()
{
    servePackage();
    const UpdateManifest manifest = m_flow->manifest(m_package, m_package.size());
    const auto service = m_flow->makeService();
    const auto dialog = m_flow->makeDialog(manifest, *service);
    QStringList statuses;
    // Records every status as it is set. The progress and verification texts pass before the QTRY
    // below sees the dialog, so only this log shows them.
    QObject::connect(dialog.get(), &UpdateAvailableDialogController::changed, dialog.get(),
                     [&] { statuses.append(dialog->status()); });

    // It ends with the program: the flow waits on the clock once the installer has started.
    QCoro::Task<> update = dialog->startUpdate();
    // Waits for the installer's launch, the point where the flow stops and waits on the fake
    // clock.
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    QVERIFY(dialog->isBusy());
    QCOMPARE(dialog->progress(), std::optional<double>(1.0));
    QCOMPARE(dialog->status(), u"سيُغلق البرنامج الآن لإكمال التحديث ثم يُفتح تلقائيًا."_s);
    QCOMPARE(dialog->error(), std::optional<QString>());
    QVERIFY(statuses.contains(u"جاري تنزيل التحديث 100٪"_s));
    QVERIFY(statuses.contains(u"تم التحقق من سلامة التحديث. جاري تجهيز التثبيت..."_s));

    // The script, beside the package, started directly: the program's folder is the user's to write.
    QCOMPARE(m_flow->launcher.launches().size(), 1);
    const RecordingProcessLauncher::Launch launch = m_flow->launcher.launches().first();
    // Detached, because the program's folder is writable in this fixture, so no elevation is
    // needed.
    QVERIFY(launch.detached);
    QCOMPARE(launch.program, u"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s);
    // Exactly one staged folder under the fixture's temporary folder. It holds both the script and
    // the package.
    const QStringList folders = m_flow->workingFolders();
    QCOMPARE(folders.size(), 1);
    const QString workingDirectory = QDir::toNativeSeparators(QDir(m_flow->temp.path()).filePath(folders.first()));
    // The expected values come from the fixture's host, install folder and manifest, and the
    // package hash is taken over the served bytes.
    UpdateInstallerCommand::ScriptArguments expected;
    expected.scriptPath = QDir::toNativeSeparators(workingDirectory + u"/install_update.ps1"_s);
    expected.parentPid = 4242;
    expected.installDir = QDir::toNativeSeparators(m_flow->install.filePath(u"Zelvora"_s));
    expected.packagePath = QDir::toNativeSeparators(workingDirectory + u"/update_62.zip"_s);
    expected.exeName = u"zelvora.exe"_s;
    expected.targetVersion = u"1.0.1"_s;
    expected.packageSha256 = QString::fromLatin1(sha256Hex(m_package));
    // Compared against the command's own builder, so the order and form of the arguments must
    // match argumentList exactly.
    QCOMPARE(launch.arguments, UpdateInstallerCommand::argumentList(expected));
    // The script must really have been written into the staged folder before the launch.
    QVERIFY(QFileInfo::exists(expected.scriptPath));

    // 900 ms after the start, once, with 0.
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay - std::chrono::milliseconds(1));
    QVERIFY(m_flow->exits.isEmpty());
    m_flow->clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(m_flow->exits, QList<int>{0});
    // The task finishes only after the exit call. Ten more seconds on the clock must not bring a
    // second exit.
    awaitTask(std::move(update));
    m_flow->clock.advance(std::chrono::seconds(10));
    QCOMPARE(m_flow->exits, QList<int>{0});
    // Handed to the script, which removes it when it is done.
    QCOMPARE(m_flow->workingFolders().size(), 1);
}

// Three ways the installer start can fail. First, the direct start itself fails. Second, the
// elevated run reports exit code 1, read as a refused permission. Third, the elevated run reports
// no exit code at all, read as a failed start. Each row has its own message.
void UpdateAvailableDialogControllerTest::aRefusedInstallerRemovesTheStagedFolder_data()
{
    QTest::addColumn<bool>("detachedStarts");
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<std::optional<int>>("elevatedExitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("direct start fails") << false << true << std::optional<int>(0)
                                        << u"تعذر تشغيل أداة تثبيت التحديث."_s;
    QTest::newRow("elevation declined") << true << false << std::optional<int>(1)
                                        << u"لم يتم منح الإذن المطلوب لتثبيت التحديث."_s;
    QTest::newRow("elevating PowerShell does not start")
        << true << false << std::optional<int>() << u"تعذر تشغيل أداة تثبيت التحديث."_s;
}

void UpdateAvailableDialogControllerTest::aRefusedInstallerRemovesTheStagedFolder()
{
    QFETCH(bool, detachedStarts);
    QFETCH(bool, programFolderWritable);
    QFETCH(std::optional<int>, elevatedExitCode);
    QFETCH(QString, message);

    servePackage();
    // detachedStarts decides whether the direct, detached launch succeeds. runExitCode is what the
    // recorded elevated run returns.
    m_flow->launcher.detachedStarts = detachedStarts;
    m_flow->launcher.runExitCode = elevatedExitCode;
    const auto service = m_flow->makeService();
    // A copy of the fixture's host, so changing its executable path affects only this dialog's
    // installer.
    UpdateInstallerHost host = m_flow->host();
    // No file may be made in /proc, not even by root.
    if (!programFolderWritable)
        host.executablePath = u"/proc/version"_s;
    UpdateAvailableDialogController dialog(m_flow->manifest(m_package, m_package.size()), *service,
                                           std::make_shared<UpdateInstaller>(m_flow->launcher, host), m_flow->clock,
                                           [this](int code) { m_flow->exits.append(code); });

    // Awaited to the end: a failed installer start finishes the update without waiting on the
    // clock.
    awaitTask(dialog.startUpdate());
    QCOMPARE(dialog.error(), std::optional<QString>(message));
    QVERIFY(!dialog.isBusy());
    QCOMPARE(dialog.status(), QString());
    QVERIFY(dialog.canPostpone());
    QCOMPARE(m_flow->launcher.launches().size(), 1);
    // One launch either way. It is detached when the folder is writable, and it goes through the
    // elevated route when it is not.
    QCOMPARE(m_flow->launcher.launches().first().detached, programFolderWritable);
    // The staged folder is removed on every failure, so nothing is left in the temporary folder.
    QCOMPARE(m_flow->workingFolders(), QStringList());
    // Five seconds on the clock bring no exit: a failure never schedules the program's end.
    m_flow->clock.advance(std::chrono::seconds(5));
    QVERIFY(m_flow->exits.isEmpty());
}

void UpdateAvailableDialogControllerTest::thisPlatformsLauncherFailsAndLeavesNothing()
{
    servePackage();
    const auto service = m_flow->makeService();
    // The real launcher is given the same PowerShell command. This test expects it to fail here,
    // with the same message as a failed direct start.
    SystemProcessLauncher launcher;
    UpdateAvailableDialogController dialog(m_flow->manifest(m_package, m_package.size()), *service,
                                           std::make_shared<UpdateInstaller>(launcher, m_flow->host()), m_flow->clock,
                                           [this](int code) { m_flow->exits.append(code); });

    awaitTask(dialog.startUpdate());
    QCOMPARE(dialog.error(), std::optional<QString>(u"تعذر تشغيل أداة تثبيت التحديث."_s));
    QCOMPARE(m_flow->workingFolders(), QStringList());
    m_flow->clock.advance(std::chrono::seconds(5));
    QVERIFY(m_flow->exits.isEmpty());
}

void UpdateAvailableDialogControllerTest::aRequiredUpdateCanBeTriedAgainAfterAFailure()
{
    // Every request for the package answers 503, so the first attempt fails during the download.
    m_flow->server.serve(QString::fromLatin1(UpdateFlowFixture::packagePath), ScriptedReply::withStatus(503));
    const auto service = m_flow->makeService();
    const auto dialog = m_flow->makeDialog(m_flow->manifest(m_package, m_package.size(), true), *service);

    awaitTask(dialog->startUpdate());
    QCOMPARE(dialog->error(), std::optional<QString>(u"تعذر تنزيل ملف التحديث."_s));
    QVERIFY(!dialog->isBusy());
    // Still required after the failure: the error does not open a way to put the update off.
    QVERIFY(!dialog->canPostpone());

    servePackage();
    QCoro::Task<> again = dialog->startUpdate();
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    // Starting again clears the previous error while the new attempt runs.
    QCOMPARE(dialog->error(), std::optional<QString>());
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    awaitTask(std::move(again));
    QCOMPARE(m_flow->exits, QList<int>{0});
}

void UpdateAvailableDialogControllerTest::aDialogClosedAfterTheDownloadStillCleansUp()
{
    servePackage();
    const auto service = m_flow->makeService();
    // Ownership is released to the dialog itself, since it is deleted with deleteLater from inside
    // its own signal. The QPointer tells whether it is gone.
    UpdateAvailableDialogController *dialog =
        m_flow->makeDialog(m_flow->manifest(m_package, m_package.size()), *service).release();
    const QPointer<UpdateAvailableDialogController> shown(dialog);
    // Closed with the download's last piece, before the verification ends.
    QObject::connect(dialog, &UpdateAvailableDialogController::changed, dialog, [dialog] {
        // This status is the last one set before verification, so the deletion is queued while the
        // coroutine is still inside the flow.
        if (dialog->status() == u"جاري تنزيل التحديث 100٪"_s)
            dialog->deleteLater();
    });

    // The flow runs on after the dialog is gone. It must skip the launch and still remove the
    // staged folder.
    awaitTask(dialog->startUpdate());
    QVERIFY(!shown);
    QVERIFY(m_flow->launcher.launches().isEmpty());
    QCOMPARE(m_flow->workingFolders(), QStringList());
}

void UpdateAvailableDialogControllerTest::aDialogClosedAfterTheInstallerStartedStillEndsTheProgram()
{
    servePackage();
    const auto service = m_flow->makeService();
    auto dialog = m_flow->makeDialog(m_flow->manifest(m_package, m_package.size()), *service);

    QCoro::Task<> update = dialog->startUpdate();
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    // The dialog is destroyed after the launch. The exit timer must still fire with code 0.
    dialog.reset();
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    awaitTask(std::move(update));
    QCOMPARE(m_flow->exits, QList<int>{0});
}

void UpdateAvailableDialogControllerTest::aSecondStartWhileBusyDoesNothing()
{
    servePackage();
    const auto service = m_flow->makeService();
    const auto dialog = m_flow->makeDialog(m_flow->manifest(m_package, m_package.size()), *service);

    // The first start is kept running. The second is awaited at once, and it returns without a
    // second download or launch.
    QCoro::Task<> first = dialog->startUpdate();
    awaitTask(dialog->startUpdate());
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    awaitTask(std::move(first));
    // One request and one launch in total show that the second start did nothing.
    QCOMPARE(m_flow->server.requestCount(QString::fromLatin1(UpdateFlowFixture::packagePath)), 1);
    QCOMPARE(m_flow->launcher.launches().size(), 1);
    QCOMPARE(m_flow->exits, QList<int>{0});
}

QTEST_GUILESS_MAIN(UpdateAvailableDialogControllerTest)
#include "update_available_dialog_controller_test.moc"
