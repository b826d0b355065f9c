/*
 * Builds the strings that start the installer script through Windows PowerShell. argumentList
 * gives the plain start: fixed switches, then the script's named parameters. elevatedCommand
 * quotes at two layers. Each argument is first quoted for the Windows command line the elevated
 * process parses. The joined line is then quoted again as one PowerShell literal for the outer
 * Start-Process.
 */
#include "features/updates/domain/update_installer_command.h"

using namespace Qt::StringLiterals;

namespace UpdateInstallerCommand {

namespace {

bool isPowerShellSingleQuote(QChar c)
{
    // The apostrophe, plus U+2018, U+2019, U+201A and U+201B, all of which PowerShell also reads
    // as ending a single-quoted string.
    return c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B);
}

QStringList scriptStart(const QString &scriptPath)
{
    return {u"-NoProfile"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-File"_s, scriptPath};
}

} // namespace

QString powerShellPath(const QString &systemRoot)
{
    QString root = systemRoot.trimmed();
    if (root.isEmpty())
        root = u"C:\\Windows"_s;
    // Every trailing separator is dropped, so "C:\Windows\\" still gives
    // "C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe".
    while (root.endsWith(u'\\') || root.endsWith(u'/'))
        root.chop(1);
    return root + u"\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"_s;
}

QStringList argumentList(const ScriptArguments &arguments)
{
    QStringList list = scriptStart(arguments.scriptPath);
    list << u"-ParentPid"_s << QString::number(arguments.parentPid) << u"-InstallDir"_s << arguments.installDir
         << u"-PackagePath"_s << arguments.packagePath << u"-ExeName"_s << arguments.exeName << u"-TargetVersion"_s
         << arguments.targetVersion << u"-PackageSha256"_s << arguments.packageSha256;
    return list;
}

QString windowsArgument(const QString &text)
{
    const bool needsQuotes = text.isEmpty()
        || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace() || c == u'"'; });
    if (!needsQuotes)
        return text;
    QString quoted = u"\""_s;
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Backslashes before a quote are read as escapes: doubled, they come back as they were.
            quoted += QString(backslashes * 2 + 1, u'\\');
            quoted += u'"';
        } else {
            quoted += QString(backslashes, u'\\');
            quoted += c;
        }
        backslashes = 0;
    }
    // Before the closing quote they would escape it.
    quoted += QString(backslashes * 2, u'\\');
    quoted += u'"';
    return quoted;
}

QString psQuote(const QString &text)
{
    QString quoted = u"'"_s;
    for (const QChar c : text) {
        quoted += c;
        // Doubling is the escape inside a single-quoted literal, so it's becomes 'it''s'.
        if (isPowerShellSingleQuote(c))
            quoted += c;
    }
    quoted += u'\'';
    return quoted;
}

QString elevatedCommand(const QString &powerShell, const QString &scriptPath, const QStringList &rest)
{
    QStringList quoted;
    // The script start is rebuilt here so the elevated process gets the same switches as
    // argumentList gives.
    for (const QString &argument : scriptStart(scriptPath) + rest)
        quoted << windowsArgument(argument);
    return u"Start-Process -FilePath "_s + psQuote(powerShell) + u" -ArgumentList "_s + psQuote(quoted.join(u' '))
        + u" -Verb RunAs"_s;
}

} // namespace UpdateInstallerCommand
