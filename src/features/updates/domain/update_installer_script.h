#pragma once

#include <QByteArray>

// install_update.ps1: constant ASCII text for Windows PowerShell 5.1. Every value (process id, folders, package,
// executable name, version, digest) arrives as a parameter, so the text is the same for every update.
QByteArray updateInstallerScript();
