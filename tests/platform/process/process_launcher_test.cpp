// The operating system's launcher on this platform: exit codes come back, and a program that does not exist (such as
// Windows PowerShell here) fails to start instead of hanging or crashing.

#include "platform/process/process_launcher.h"
#include "support/test_await.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Each case drives SystemProcessLauncher against the real operating system, so the outcome depends
// on which programs the machine has.
class ProcessLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runGivesTheExitCode_data();
    void runGivesTheExitCode();
    void aMissingProgramDoesNotStart();
    void startsDetached();
};

void ProcessLauncherTest::runGivesTheExitCode_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("success") << u"exit 0"_s << 0;
    QTest::newRow("refused") << u"exit 1"_s << 1;
    QTest::newRow("other code") << u"exit 42"_s << 42;
}

void ProcessLauncherTest::runGivesTheExitCode()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);

    // The shell is looked up on the PATH, so a machine without sh fails here and not inside the
    // launcher. The script's exit status must come back unchanged as the awaited task's value:
    // exit 42 gives 42.
    const QString shell = QStandardPaths::findExecutable(u"sh"_s);
    QVERIFY(!shell.isEmpty());
    SystemProcessLauncher launcher;
    QCOMPARE(awaitTask(launcher.run(shell, {u"-c"_s, script})), exitCode);
}

void ProcessLauncherTest::aMissingProgramDoesNotStart()
{
    SystemProcessLauncher launcher;
    // An absolute path, so where that file is absent both ways of starting must report it:
    // startDetached by returning false, and run by throwing ProcessStartError instead of giving an
    // exit code.
    const QString powerShell = u"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
    QVERIFY(!launcher.startDetached(powerShell, {u"-NoProfile"_s}));
    QVERIFY_THROWS_EXCEPTION(ProcessStartError, awaitTask(launcher.run(powerShell, {u"-NoProfile"_s})));
}

void ProcessLauncherTest::startsDetached()
{
    SystemProcessLauncher launcher;
    // Only whether the start succeeded is checked; the detached child's own result is never read.
    QVERIFY(launcher.startDetached(QStandardPaths::findExecutable(u"true"_s), {}));
}

QTEST_GUILESS_MAIN(ProcessLauncherTest)
#include "process_launcher_test.moc"
