#pragma once

#include "core/backup/user_backup_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The backup settings of each user of this machine. Keeps no state; a missing entry reads as its default.
class UserBackupSettingsStore
{
public:
    explicit UserBackupSettingsStore(PreferencesStore &preferences);

    QCoro::Task<UserBackupSettings> loadForUser(QString userId);
    QCoro::Task<> saveForUser(QString userId, UserBackupSettings settings);
    // Removes the group's entries of that user, so that the next load gives the defaults.
    QCoro::Task<> restoreDefaultsForUser(QString userId);

private:
    PreferencesStore &m_preferences; // owned by AppServices, outlives every store
};
