#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The last saved honeycomb settings of each user of this machine, as one JSON text per user. Keeps no state.
class HoneycombGameSettingsStore
{
public:
    explicit HoneycombGameSettingsStore(PreferencesStore &preferences);

    // The defaults for a blank user id, a missing entry or anything unreadable; only the preferences store's own
    // failure reaches the caller.
    QCoro::Task<HoneycombGameSettings> load(QString userId);
    // Does nothing for a blank user id. Throws AppError when the preferences cannot be written.
    QCoro::Task<> save(QString userId, HoneycombGameSettings settings);

    // "honeycomb_game_settings_user_" and the id as given, untrimmed.
    static QString key(const QString &userId);

private:
    PreferencesStore &m_preferences;      // owned by AppServices, outlives every store
};
