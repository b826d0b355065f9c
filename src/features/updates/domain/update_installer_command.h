#pragma once

#include <QString>
#include <QStringList>

// How the update installer's PowerShell is started: its argument list and, when the install folder needs an
// administrator, the command that asks Windows to start it elevated. Values from the manifest and the file system reach
// the script only as arguments, quoted here.
namespace UpdateInstallerCommand {

// What the script is told.
struct ScriptArguments {
    QString scriptPath;
    qint64 parentPid = 0;
    QString installDir;
    QString packagePath;
    QString exeName;
    QString targetVersion;
    QString packageSha256; // the elevated script checks its own copy of the package against it
};

// Windows PowerShell by its full path under the system folder, never found by a search (which looks in the program's
// own folder first). An empty systemRoot stands for C:\Windows.
QString powerShellPath(const QString &systemRoot);

// "-NoProfile -ExecutionPolicy Bypass -File <script>" followed by the script's named arguments.
QStringList argumentList(const ScriptArguments &arguments);

// One argument as the Windows command-line rules read it back (CommandLineToArgvW and the C runtime): unchanged
// when non-empty without white space or double quotes; otherwise in double quotes, an inner double quote as \" and
// the backslashes before a double quote or at the end doubled.
QString windowsArgument(const QString &text);

// A PowerShell single-quoted literal: every one of the five characters PowerShell takes for a single quote
// (' U+2018 U+2019 U+201A U+201B) doubled.
QString psQuote(const QString &text);

// The command a non-elevated PowerShell runs to start the script elevated:
// Start-Process -FilePath '<powershell>' -ArgumentList '<arguments>' -Verb RunAs
QString elevatedCommand(const QString &powerShell, const QString &scriptPath, const QStringList &rest);

} // namespace UpdateInstallerCommand
