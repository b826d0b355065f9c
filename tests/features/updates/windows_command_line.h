#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Test-side readers of what the update installer hands to Windows, written from the rules of the readers on the
// other side, not from our quoting code: PowerShell's tokens (single-quoted literals, where any of the five single
// quote characters ends the literal and two of them in a row stand for the second) and the Windows command-line
// splitting of CommandLineToArgvW and the C runtime.
namespace WindowsCommandLine {

// The tokens of a PowerShell command made of bare words and single-quoted literals; nothing when a literal is not
// closed.
std::optional<QStringList> powerShellTokens(const QString &command);

// The arguments a Windows program receives for this command-line text.
QStringList splitArguments(const QString &text);

} // namespace WindowsCommandLine
