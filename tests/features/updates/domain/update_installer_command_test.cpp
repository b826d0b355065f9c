// What the installer's PowerShell is given: the argument list, the elevated command read back the way PowerShell and
// Windows read it, and the constant script with its steps in order.

#include "features/updates/domain/update_installer_command.h"
#include "features/updates/domain/update_installer_script.h"
#include "features/updates/windows_command_line.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fallback PowerShell path that powerShellPath returns when the system root is unset.
const QString powerShell = u"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
// Sixty-four hex characters, matching the script's ValidatePattern for PackageSha256.
const QString digest = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// Places the script and the package inside the given folder, joined with a backslash, and fills
// every other parameter with a fixed value.
UpdateInstallerCommand::ScriptArguments scriptArguments(const QString &folder, const QString &installDir)
{
    UpdateInstallerCommand::ScriptArguments arguments;
    arguments.scriptPath = folder + u"\\install_update.ps1"_s;
    arguments.parentPid = 4242;
    arguments.installDir = installDir;
    arguments.packagePath = folder + u"\\update_62.zip"_s;
    arguments.exeName = u"zelvora.exe"_s;
    arguments.targetVersion = u"1.0.1"_s;
    arguments.packageSha256 = digest;
    return arguments;
}

} // namespace

class UpdateInstallerCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentListInOrder();
    void powerShellByItsFullPath_data();
    void powerShellByItsFullPath();
    void elevatedCommandReadsBackExactly_data();
    void elevatedCommandReadsBackExactly();
    void quotingOfSingleValues_data();
    void quotingOfSingleValues();
    void scriptIsConstantAscii();
    void scriptStepsAndLogTextsInOrder();
};

void UpdateInstallerCommandTest::argumentListInOrder()
{
    // The script path and the install folder both contain characters that matter to quoting, yet
    // the list keeps each value as one bare element.
    const QStringList list = UpdateInstallerCommand::argumentList(
        scriptArguments(u"C:\\Temp\\zelvora_update_Ab12"_s, u"C:\\Program Files\\Zelvora"_s));
    // The four switches and the script come first, then the six named parameters in the order the
    // script declares them.
    QCOMPARE(list,
             QStringList({u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-File"_s,
                          u"C:\\Temp\\zelvora_update_Ab12\\install_update.ps1"_s, u"-ParentPid"_s, u"4242"_s,
                          u"-InstallDir"_s, u"C:\\Program Files\\Zelvora"_s, u"-PackagePath"_s,
                          u"C:\\Temp\\zelvora_update_Ab12\\update_62.zip"_s, u"-ExeName"_s, u"zelvora.exe"_s,
                          u"-TargetVersion"_s, u"1.0.1"_s, u"-PackageSha256"_s, digest}));
}

void UpdateInstallerCommandTest::powerShellByItsFullPath_data()
{
    QTest::addColumn<QString>("systemRoot");
    QTest::addColumn<QString>("path");

    // The system root is used as given, with System32\WindowsPowerShell\v1.0\powershell.exe
    // appended.
    QTest::newRow("usual") << u"C:\\WINDOWS"_s << u"C:\\WINDOWS\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
    // A trailing backslash on the root is not doubled where the path is joined.
    QTest::newRow("trailing backslash") << u"D:\\Windows\\"_s
                                        << u"D:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
    // With no root given, the fixed C:\Windows path is used.
    QTest::newRow("unset") << QString() << powerShell;
}

void UpdateInstallerCommandTest::powerShellByItsFullPath()
{
    QFETCH(QString, systemRoot);
    QFETCH(QString, path);

    QCOMPARE(UpdateInstallerCommand::powerShellPath(systemRoot), path);
}

void UpdateInstallerCommandTest::elevatedCommandReadsBackExactly_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("installDir");

    QTest::newRow("plain") << u"C:\\Temp\\zelvora_update_Ab12"_s << u"C:\\Zelvora"_s;
    QTest::newRow("spaces") << u"C:\\Users\\Nour Ali\\AppData\\Local\\Temp\\zelvora_update_Ab12"_s
                            << u"C:\\Program Files\\Zelvora"_s;
    QTest::newRow("Arabic") << u"C:\\Users\\معلم الصف\\AppData\\Local\\Temp\\zelvora_update_Ab12"_s
                            << u"C:\\برامج\\زيلفورا"_s;
    // Each quote row puts a character PowerShell reads as a single quote into a path, so psQuote
    // has to double every one of them.
    QTest::newRow("quote/apostrophe") << u"C:\\Users\\O'Brien\\Temp\\zelvora_update_Ab12"_s
                                      << u"C:\\Users\\O'Brien\\Zelvora"_s;
    QTest::newRow("quote/right single mark")
        << u"C:\\Users\\O\u2019Brien\\Temp\\zelvora_update_Ab12"_s << u"C:\\Users\\O\u2019Brien's apps\\Zelvora"_s;
    QTest::newRow("quote/every single quote PowerShell knows")
        << u"C:\\Temp\\a'b\u2018c\u2019d\u201Ae\u201Bf"_s << u"C:\\'\u2019'"_s;
    // A double quote that follows a backslash; Windows splitting treats backslashes before a quote
    // specially.
    QTest::newRow("quote/double, after backslashes") << u"C:\\Temp\\zelvora_update_Ab12"_s << u"C:\\odd\\\"name\" x"_s;
    // A value ending in a backslash must not escape the closing quote that follows it.
    QTest::newRow("trailing backslash/drive root") << u"C:\\Temp\\zelvora_update_Ab12"_s << u"D:\\"_s;
    QTest::newRow("trailing backslash/with a space")
        << u"C:\\Temp\\zelvora_update_Ab12"_s << u"C:\\Program Files\\Zelvora\\\\"_s;
    // An empty value still has to come back as one empty argument.
    QTest::newRow("empty value") << u"C:\\Temp\\zelvora_update_Ab12"_s << QString();
    // Semicolons, $( ) and backticks must come back as plain text instead of being read as
    // PowerShell syntax.
    QTest::newRow("command-like text") << u"C:\\Temp\\x; Remove-Item -Recurse C:\\"_s << u"C:\\$(calc) `whoami`"_s;
}

void UpdateInstallerCommandTest::elevatedCommandReadsBackExactly()
{
    QFETCH(QString, folder);
    QFETCH(QString, installDir);

    const UpdateInstallerCommand::ScriptArguments arguments = scriptArguments(folder, installDir);
    const QStringList list = UpdateInstallerCommand::argumentList(arguments);
    // Only the parameters from -ParentPid on are passed; elevatedCommand itself rebuilds the
    // switches and the -File script that come before them.
    const QString command = UpdateInstallerCommand::elevatedCommand(powerShell, arguments.scriptPath, list.mid(5));

    // Reads the command as PowerShell would; an empty result means it did not parse.
    const std::optional<QStringList> tokens = WindowsCommandLine::powerShellTokens(command);
    QVERIFY(tokens);
    QCOMPARE(tokens->size(), 7);
    QCOMPARE(tokens->at(0), u"Start-Process"_s);
    QCOMPARE(tokens->at(1), u"-FilePath"_s);
    QCOMPARE(tokens->at(2), powerShell);
    QCOMPARE(tokens->at(3), u"-ArgumentList"_s);
    QCOMPARE(tokens->at(5), u"-Verb"_s);
    QCOMPARE(tokens->at(6), u"RunAs"_s);
    // Split by Windows' rules, the ArgumentList value must equal the whole direct list, switches
    // and script path included.
    QCOMPARE(WindowsCommandLine::splitArguments(tokens->at(4)), list);
}

void UpdateInstallerCommandTest::quotingOfSingleValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("powerShell");

    // Each row gives the Windows form and then the PowerShell form. Windows quotes only when
    // needed, while PowerShell always wraps in single quotes.
    QTest::newRow("plain") << u"1.0.1"_s << u"1.0.1"_s << u"'1.0.1'"_s;
    // An empty value becomes "" or '' so it is still read as an argument.
    QTest::newRow("empty") << QString() << u"\"\""_s << u"''"_s;
    QTest::newRow("space") << u"a b"_s << u"\"a b\""_s << u"'a b'"_s;
    QTest::newRow("trailing backslash unquoted") << u"D:\\"_s << u"D:\\"_s << u"'D:\\'"_s;
    // Contains a space, so it is quoted, and the trailing backslash is doubled so that "C:\Program
    // Files\\" closes properly.
    QTest::newRow("trailing backslash quoted")
        << u"C:\\Program Files\\"_s << u"\"C:\\Program Files\\\\\""_s << u"'C:\\Program Files\\'"_s;
    QTest::newRow("quote without a space") << u"a\"b"_s << u"\"a\\\"b\""_s << u"'a\"b'"_s;
    // For a\\"b, the two backslashes before the quote become four, and the quote becomes \", all
    // inside quotes.
    QTest::newRow("backslashes before a quote") << u"a\\\\\"b"_s << u"\"a\\\\\\\\\\\"b\""_s << u"'a\\\\\"b'"_s;
    // The apostrophe is left alone for Windows but doubled for PowerShell, like the curly
    // apostrophe in the next row.
    QTest::newRow("apostrophe") << u"O'Brien"_s << u"O'Brien"_s << u"'O''Brien'"_s;
    QTest::newRow("curly apostrophe") << u"O\u2019Brien"_s << u"O\u2019Brien"_s << u"'O\u2019\u2019Brien'"_s;
}

void UpdateInstallerCommandTest::quotingOfSingleValues()
{
    QFETCH(QString, text);
    QFETCH(QString, windows);
    QFETCH(QString, powerShell);

    QCOMPARE(UpdateInstallerCommand::windowsArgument(text), windows);
    QCOMPARE(UpdateInstallerCommand::psQuote(text), powerShell);
    // The Windows form has to split back into exactly one argument equal to the original text.
    QCOMPARE(WindowsCommandLine::splitArguments(windows), QStringList{text});
}

void UpdateInstallerCommandTest::scriptIsConstantAscii()
{
    const QByteArray script = updateInstallerScript();
    // A floor on size, so an empty or cut-down script cannot pass.
    QVERIFY(script.size() > 1000);
    // Every byte is below 0x80, so the script is ASCII and is read the same whatever encoding
    // applies.
    QVERIFY(std::all_of(script.cbegin(), script.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // A second call gives the same bytes; the script is fixed and takes no input.
    QCOMPARE(updateInstallerScript(), script);
}

void UpdateInstallerCommandTest::scriptStepsAndLogTextsInOrder()
{
    const QByteArray script = updateInstallerScript();
    // Each step after the one before it.
    const QList<QByteArray> steps{
        "[Parameter(Mandatory = $true)][int]$ParentPid",
        "[string]$InstallDir",
        "[string]$PackagePath",
        "[string]$ExeName",
        "[ValidatePattern('^[0-9A-Za-z][0-9A-Za-z.+_-]{0,63}$')][string]$TargetVersion",
        "[ValidatePattern('^[0-9A-Fa-f]{64}$')][string]$PackageSha256",
        "$ErrorActionPreference = 'Stop'",
        "$ProgressPreference = 'SilentlyContinue'",
        "$attempt -lt 240",
        "Start-Sleep -Milliseconds 250",
        "throw 'The application did not close in time.'",
        "Get-Date -Format 'yyyyMMdd_HHmmss'",
        "[guid]::NewGuid().ToString('N')",
        "Join-Path $env:LOCALAPPDATA 'Zelvora'",
        "Join-Path $localRoot 'UpdateBackups'",
        "($stamp + '_' + $TargetVersion)",
        "Join-Path $localRoot 'UpdateLogs'",
        "('update_' + $stamp + '.log')",
        "Join-Path $env:ProgramData ('zvr_update_' + $runId)",
        "$workRoot = $env:TEMP",
        "('zvr_update_stage_' + $runId)",
        "CreateDirectory($backupRoot)",
        "CreateDirectory($logRoot)",
        "try {",
        "Write-Log ('Starting update to ' + $TargetVersion)",
        "Wait-ForParentExit $ParentPid",
        "throw 'Update package was not found.'",
        "New-AdminOnlyFolder $workRoot",
        "Copy-Item -LiteralPath $PackagePath -Destination $packageCopy",
        "Get-FileHash -LiteralPath $packageCopy -Algorithm SHA256",
        "$digest -ne $PackageSha256",
        "Expand-Archive -LiteralPath $packageCopy -DestinationPath $stagingDir -Force",
        "throw 'The update package does not contain the application executable.'",
        "Copy-Tree $InstallDir $backupDir",
        "Write-Log ('Backup created: ' + $backupDir)",
        "Copy-Tree $stagingDir $InstallDir",
        "Write-Log 'Copy failed. Restoring backup.'",
        "Remove-Quietly (Join-Path $InstallDir $entry.Name)",
        "Copy-Tree $backupDir $InstallDir",
        "throw\n",
        "Copy-Tree $backupDir $InstallDir",
        "throw 'Application executable is missing after update.'",
        "Write-Log 'Update completed successfully.'",
        "Remove-OldBackups",
        "Start-Process -FilePath $exePath -WorkingDirectory $InstallDir",
        "} catch {",
        "Write-Log ('Update failed: ' + $_.Exception.Message)",
        "Start-Process -FilePath $exePath -WorkingDirectory $InstallDir",
        "Remove-OldBackups",
        "} finally {",
        "Remove-Quietly $stagingDir",
        "Remove-Quietly $packageCopy",
        "Remove-Quietly $workRoot",
        "Remove-Quietly $PackagePath",
        "Remove-Quietly $PSCommandPath",
    };
    // The search start moves forward, so steps listed twice must each be matched again further on
    // (the restore Copy-Tree, Start-Process, Remove-OldBackups).
    qsizetype at = 0;
    for (const QByteArray &step : steps) {
        // Searching from the end of the previous match is what turns this into an ordering check;
        // a step found only earlier fails.
        const qsizetype found = script.indexOf(step, at);
        QVERIFY2(found >= 0, qPrintable(u"step out of order or missing: "_s + QString::fromLatin1(step)));
        // The next search begins just past this match, so two entries cannot match the same text.
        at = found + step.size();
    }
    // Three backups kept, the newest by last write.
    QVERIFY(script.contains("Sort-Object LastWriteTime -Descending"));
    // After the newest-first sort, skipping three keeps the three most recent backups.
    QVERIFY(script.contains("Select-Object -Skip 3"));
    // Each log line is the timestamp in round-trip format inside brackets, followed by the text.
    QVERIFY(script.contains("'[' + (Get-Date -Format o) + '] ' + $Text"));
}

QTEST_GUILESS_MAIN(UpdateInstallerCommandTest)
#include "update_installer_command_test.moc"
