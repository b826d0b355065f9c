#pragma once

#include "core/user_settings/user_sound_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The sound settings of each user of this machine. Keeps no state; a missing entry reads as its default.
class UserSoundSettingsStore
{
public:
    explicit UserSoundSettingsStore(PreferencesStore &preferences);

    QCoro::Task<UserSoundSettings> loadForUser(QString userId);
    QCoro::Task<> saveForUser(QString userId, UserSoundSettings settings);
    // Removes the group's entries of that user, so that the next load gives the defaults.
    QCoro::Task<> restoreDefaultsForUser(QString userId);

private:
    PreferencesStore &m_preferences;      // owned by AppServices, outlives every store
};
