#pragma once

#include "core/user_settings/user_general_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The general settings of each user of this machine. Keeps no state; a missing entry reads as its default.
class UserGeneralSettingsStore
{
public:
    explicit UserGeneralSettingsStore(PreferencesStore &preferences);

    QCoro::Task<UserGeneralSettings> loadForUser(QString userId);
    QCoro::Task<> saveForUser(QString userId, UserGeneralSettings settings);
    // Removes the group's entries of that user, so that the next load gives the defaults.
    QCoro::Task<> restoreDefaultsForUser(QString userId);

private:
    PreferencesStore &m_preferences;      // owned by AppServices, outlives every store
};
