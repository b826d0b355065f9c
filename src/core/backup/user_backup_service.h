#pragma once

#include "core/backup/user_backup_result.h"
#include "core/backup/user_backup_settings.h"
#include "platform/async/clock.h"
#include "platform/files/app_folders.h"

#include <QCoroTask>
#include <QString>

class BackendClient;

// Writes the signed-in teacher's own questions (and, when the settings ask for it, their question cards with the
// cards' entries) into one JSON file. Backups are only ever written, never read back.
class UserBackupService
{
public:
    explicit UserBackupService(BackendClient &backend, AppFolders folders = AppFolders::forThisSystem(),
                               Clock clock = {});

    // Throws AppError "لم يتم العثور على المستخدم الحالي" without a signed-in user; the backend's or the file
    // system's error when a read or the write fails. A failed write leaves any earlier file of that name intact.
    QCoro::Task<UserBackupResult> createBackup(UserBackupSettings settings);

private:
    BackendClient &m_backend;
    AppFolders m_folders;
    Clock m_clock;
};
