// Handing a verified package to the installer's script: the write probe, the direct and the elevated start with the
// arguments Windows will read back, each refusal's message, and the constant script beside the package.

#include "features/updates/data/update_installer.h"
#include "features/updates/domain/update_installer_command.h"
#include "features/updates/domain/update_installer_script.h"
#include "features/updates/windows_command_line.h"
#include "platform/errors/app_error.h"
#include "platform/process/process_launcher.h"
#include "support/recording_process_launcher.h"
#include "support/test_await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The PowerShell path every launch in this file must name; it is the same path the command test
// expects from powerShellPath when no system root is given.
const QString powerShell = u"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
// Sixty-four hex characters, the shape the script's PackageSha256 pattern accepts; here it is only
// passed along as an argument and compared, never checked against the zip's bytes.
const QString digest = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// Returns the whole file, or an empty array when it cannot be opened, so a missing script fails
// the comparison with the expected bytes instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class UpdateInstallerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every test starts with empty work and program folders.
    void init();
    void writeProbe_data();
    void writeProbe();
    void aWritableFolderStartsTheScriptDirectly();
    void anAdministratorsFolderAsksForElevation_data();
    void anAdministratorsFolderAsksForElevation();
    void refusals_data();
    void refusals();
    void aScriptThatCannotBeWrittenIsAnError();
    void theScriptIsTheSameForEveryManifest();
    void thisPlatformsLauncherCannotStartIt();

private:
    // Builds a staged package for build 62 whose zip really exists in the work folder; the version
    // is the only part a caller varies.
    StagedUpdatePackage staged(const QString &version = u"1.0.1"_s) const;
    // Pid 4242 is the number that follows -ParentPid in the launch and that names the probe file
    // in writeProbe.
    UpdateInstallerHost host(const QString &executable) const { return UpdateInstallerHost{executable, 4242, {}}; }
    // The program folder is a temporary folder the test can write, so an executable there takes
    // the direct start rather than elevation.
    QString programFolderExecutable() const { return QDir::toNativeSeparators(m_program->filePath(u"zelvora.exe"_s)); }

    // Both folders are replaced in init; releasing the old QTemporaryDir removes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_program;
};

void UpdateInstallerTest::init()
{
    // Assigning new pointers destroys the previous test's folders before these are created.
    m_work = std::make_unique<QTemporaryDir>();
    m_program = std::make_unique<QTemporaryDir>();
    // The executable has to exist on disk, because the refusals rows show that a missing one is
    // turned down before anything is written or launched.
    QFile executable(programFolderExecutable());
    QVERIFY(executable.open(QIODevice::WriteOnly));
    executable.write("MZ");
}

StagedUpdatePackage UpdateInstallerTest::staged(const QString &version) const
{
    StagedUpdatePackage package;
    package.manifest.version = version;
    package.manifest.build = 62;
    package.manifest.sha256 = digest;
    package.workingDirectory = QDir::toNativeSeparators(m_work->path());
    package.zipFile = QDir::toNativeSeparators(m_work->filePath(u"update_62.zip"_s));
    // Writes a two-byte file; the writeProbe row "below a regular file" needs it to exist so a
    // path under it cannot be a folder. If the open fails, the path is returned anyway.
    QFile zip(package.zipFile);
    if (zip.open(QIODevice::WriteOnly))
        zip.write("PK");
    return package;
}

void UpdateInstallerTest::writeProbe_data()
{
    QTest::addColumn<QString>("folder"); // "work": the test's own folder
    QTest::addColumn<bool>("writable");

    QTest::newRow("a writable folder") << u"work"_s << true;
    // update_62.zip is a regular file, so a folder beneath it can never be created and the probe
    // must report false.
    QTest::newRow("below a regular file") << u"work/update_62.zip/inner"_s << false;
    QTest::newRow("a folder that does not exist") << u"work/missing"_s << false;
    // No new file can be created in /proc, so this row stands for a folder the current user cannot
    // write.
    QTest::newRow("a system folder no one writes") << u"/proc"_s << false;
}

void UpdateInstallerTest::writeProbe()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);

    // Called only for its side effect of creating update_62.zip, which the "below a regular file"
    // row depends on.
    staged();
    // Swaps the "work" placeholder for the real temporary path; the /proc row contains no
    // placeholder and is left unchanged.
    folder.replace(u"work"_s, m_work->path());
    // After every row, writable or not, the probe file named with pid 4242 must be gone.
    QCOMPARE(awaitTask(UpdateInstaller::canWriteDirectory(QDir::toNativeSeparators(folder), 4242)), writable);
    // The probe never stays behind.
    QVERIFY(!QFile::exists(QDir(folder).filePath(u".update_write_test_4242.tmp"_s)));
}

void UpdateInstallerTest::aWritableFolderStartsTheScriptDirectly()
{
    RecordingProcessLauncher launcher;
    UpdateInstaller installer(launcher, host(programFolderExecutable()));
    const StagedUpdatePackage package = staged();

    const UpdateInstallLaunchResult result = awaitTask(installer.launchInstaller(package));
    // A writable install folder gives exactly one launch, started detached, so the installer does
    // not wait for the script.
    QVERIFY(result.started);
    QCOMPARE(launcher.launches().size(), 1);
    const RecordingProcessLauncher::Launch launch = launcher.launches().first();
    QVERIFY(launch.detached);
    QCOMPARE(launch.program, powerShell);
    // The script is written beside the package, in the package's working directory.
    const QString script = QDir::toNativeSeparators(m_work->filePath(u"install_update.ps1"_s));
    // Seventeen arguments: four PowerShell switches and the script path, followed by six named
    // parameters in a fixed order. The install folder is the executable's folder and the exe name
    // is its file name.
    QCOMPARE(launch.arguments,
             QStringList({u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-File"_s, script, u"-ParentPid"_s,
                          u"4242"_s, u"-InstallDir"_s, QDir::toNativeSeparators(m_program->path()), u"-PackagePath"_s,
                          package.zipFile, u"-ExeName"_s, u"zelvora.exe"_s, u"-TargetVersion"_s, u"1.0.1"_s,
                          u"-PackageSha256"_s, digest}));
    // The bytes on disk must equal the constant script, so nothing from the package or host is
    // written into it.
    QCOMPARE(readFile(script), updateInstallerScript());
}

void UpdateInstallerTest::anAdministratorsFolderAsksForElevation_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");

    // Exit code 0 from the elevating PowerShell means the script was started; any other code means
    // the permission was not granted, which produces the message in the next row.
    QTest::newRow("accepted") << 0 << true << QString();
    QTest::newRow("declined") << 1 << false << u"لم يتم منح الإذن المطلوب لتثبيت التحديث."_s;
}

void UpdateInstallerTest::anAdministratorsFolderAsksForElevation()
{
    QFETCH(int, exitCode);
    QFETCH(bool, started);
    QFETCH(QString, message);

    RecordingProcessLauncher launcher;
    // For a run the installer waits on, this exit code is what the recording launcher reports
    // back.
    launcher.runExitCode = exitCode;
    // /proc takes no new file, not even from root: the folder of a program installed for all users.
    UpdateInstaller installer(launcher, host(u"/proc/version"_s));
    const StagedUpdatePackage package = staged();

    const UpdateInstallLaunchResult result = awaitTask(installer.launchInstaller(package));
    QCOMPARE(result.started, started);
    QCOMPARE(result.message.value_or(QString()), message);
    QCOMPARE(launcher.launches().size(), 1);
    const RecordingProcessLauncher::Launch launch = launcher.launches().first();
    // The elevating PowerShell is run and waited on instead of detached, because its exit code
    // decides whether the update started.
    QVERIFY(!launch.detached);
    QCOMPARE(launch.program, powerShell);
    // Four switches and then the whole Start-Process command as a single fifth argument.
    QCOMPARE(launch.arguments.size(), 5);
    QCOMPARE(launch.arguments.mid(0, 4),
             QStringList({u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-Command"_s}));

    // What the elevated PowerShell receives, read back as PowerShell and Windows read it.
    const std::optional<QStringList> tokens = WindowsCommandLine::powerShellTokens(launch.arguments.at(4));
    // An empty result means the command string would not read back as PowerShell tokens at all.
    QVERIFY(tokens);
    // Start-Process -FilePath <powershell> -ArgumentList <one string> -Verb RunAs, so index 4
    // holds the arguments for the elevated PowerShell.
    QCOMPARE(tokens->size(), 7);
    QCOMPARE(tokens->mid(0, 4), QStringList({u"Start-Process"_s, u"-FilePath"_s, powerShell, u"-ArgumentList"_s}));
    QCOMPARE(tokens->mid(5), QStringList({u"-Verb"_s, u"RunAs"_s}));
    UpdateInstallerCommand::ScriptArguments expected;
    expected.scriptPath = QDir::toNativeSeparators(m_work->filePath(u"install_update.ps1"_s));
    expected.parentPid = 4242;
    // Splitting the host path /proc/version gives the install folder /proc and the exe name
    // version.
    expected.installDir = u"/proc"_s;
    expected.packagePath = package.zipFile;
    expected.exeName = u"version"_s;
    expected.targetVersion = u"1.0.1"_s;
    expected.packageSha256 = digest;
    // After the ArgumentList string is split by Windows' rules, it must give back exactly the list
    // a direct start would use, so the elevated script receives the same parameters.
    QCOMPARE(WindowsCommandLine::splitArguments(tokens->at(4)), UpdateInstallerCommand::argumentList(expected));
}

void UpdateInstallerTest::refusals_data()
{
    QTest::addColumn<QString>("executable"); // "program": the test's installed program
    // When false, the recording launcher's detached start fails.
    QTest::addColumn<bool>("detachedStarts");
    // When false, the waited run gets no exit code, which makes the elevation fail to start.
    QTest::addColumn<bool>("elevationStarts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("launches");

    // A file name that does not exist in the program folder is refused with the same message as an
    // empty path, and nothing is launched.
    QTest::newRow("no executable") << u"missing.exe"_s << true << true << u"تعذر تحديد ملف تشغيل البرنامج الحالي."_s
                                   << 0;
    QTest::newRow("executable path empty")
        << QString() << true << true << u"تعذر تحديد ملف تشغيل البرنامج الحالي."_s << 0;
    // The executable exists, so one start is attempted; its failure gives the installer-launch
    // message, not an exception.
    QTest::newRow("direct start fails") << u"program"_s << false << true << u"تعذر تشغيل أداة تثبيت التحديث."_s << 1;
    // /proc forces the elevated path; its failed start counts as one launch and shares the direct
    // start's message.
    QTest::newRow("elevating PowerShell cannot start")
        << u"/proc/version"_s << true << false << u"تعذر تشغيل أداة تثبيت التحديث."_s << 1;
}

void UpdateInstallerTest::refusals()
{
    QFETCH(QString, executable);
    QFETCH(bool, detachedStarts);
    QFETCH(bool, elevationStarts);
    QFETCH(QString, message);
    QFETCH(int, launches);

    // Turns the placeholders into real paths; "program" exists on disk, while "missing.exe" names
    // a file in the same folder that does not.
    if (executable == u"program"_s)
        executable = programFolderExecutable();
    else if (executable == u"missing.exe"_s)
        executable = QDir::toNativeSeparators(m_program->filePath(executable));
    RecordingProcessLauncher launcher;
    launcher.detachedStarts = detachedStarts;
    if (!elevationStarts)
        launcher.runExitCode.reset();
    UpdateInstaller installer(launcher, host(executable));

    const UpdateInstallLaunchResult result = awaitTask(installer.launchInstaller(staged()));
    QVERIFY(!result.started);
    QCOMPARE(result.message, std::optional<QString>(message));
    QCOMPARE(launcher.launches().size(), launches);
    // Without an executable nothing is written either.
    QCOMPARE(QFile::exists(m_work->filePath(u"install_update.ps1"_s)), launches > 0);
}

void UpdateInstallerTest::aScriptThatCannotBeWrittenIsAnError()
{
    RecordingProcessLauncher launcher;
    UpdateInstaller installer(launcher, host(programFolderExecutable()));
    StagedUpdatePackage package = staged();
    package.workingDirectory = QDir::toNativeSeparators(m_work->filePath(u"update_62.zip"_s));

    // Failing to write the script is raised as an AppError, unlike the refusals, which return
    // started false with a message; no launch is made.
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(installer.launchInstaller(package)));
    QVERIFY(launcher.launches().isEmpty());
}

void UpdateInstallerTest::theScriptIsTheSameForEveryManifest()
{
    RecordingProcessLauncher launcher;
    UpdateInstaller installer(launcher, host(programFolderExecutable()));
    const QString script = m_work->filePath(u"install_update.ps1"_s);

    // The two versions are launched one after the other into the same working folder, so the
    // second run overwrites the first run's script.
    QVERIFY(awaitTask(installer.launchInstaller(staged(u"1.0.1"_s))).started);
    const QByteArray first = readFile(script);
    // A version containing '-', '+', '.' and '_' still leaves the script bytes unchanged, which
    // shows the manifest never shapes the script.
    QVERIFY(awaitTask(installer.launchInstaller(staged(u"2.0.0-rc.1+build_63"_s))).started);
    QCOMPARE(readFile(script), first);
    // The versions reached the script only as arguments.
    QCOMPARE(launcher.launches().at(0).arguments.at(14), u"1.0.1"_s);
    QCOMPARE(launcher.launches().at(1).arguments.at(14), u"2.0.0-rc.1+build_63"_s);
}

void UpdateInstallerTest::thisPlatformsLauncherCannotStartIt()
{
    // The real launcher is used here, and on the platform these tests run on it cannot start the
    // PowerShell path. That failure must come back as started false with the launch message.
    SystemProcessLauncher launcher;
    UpdateInstaller installer(launcher, host(programFolderExecutable()));

    const UpdateInstallLaunchResult result = awaitTask(installer.launchInstaller(staged()));
    QVERIFY(!result.started);
    QCOMPARE(result.message, std::optional<QString>(u"تعذر تشغيل أداة تثبيت التحديث."_s));
}

QTEST_GUILESS_MAIN(UpdateInstallerTest)
#include "update_installer_test.moc"
