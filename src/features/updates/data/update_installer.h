#pragma once

#include "features/updates/domain/update_download.h"

#include <QCoroTask>
#include <QString>

class ProcessLauncher;

// The running program as the installer sees it.
struct UpdateInstallerHost {
    QString executablePath; // resolved, native separators
    qint64 processId = 0;
    QString systemRoot; // %SystemRoot%, where Windows PowerShell lies

    static UpdateInstallerHost current();
};

// Hands a verified package to install_update.ps1, written beside it and started through the launcher: directly when the
// program's folder is writable for the user, else elevated through the system's prompt. Keeps no state; a launch
// carries on safely when the installer object goes away meanwhile (the launcher must outlive it).
class UpdateInstaller
{
public:
    explicit UpdateInstaller(ProcessLauncher &launcher, UpdateInstallerHost host = UpdateInstallerHost::current());

    // Whether the script was started. Throws (AppError) only when the script cannot be written.
    QCoro::Task<UpdateInstallLaunchResult> launchInstaller(StagedUpdatePackage staged);

    // Writes and removes a small probe file in the folder.
    static QCoro::Task<bool> canWriteDirectory(QString folder, qint64 processId);

private:
    ProcessLauncher &m_launcher;
    UpdateInstallerHost m_host;
};
