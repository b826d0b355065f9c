#pragma once

#include "features/games/domain/cards/card_game_settings.h"

#include <QCoroTask>
#include <QString>

class PreferencesStore;

// The last saved card game settings of each user of this machine, as one JSON text per user; never sent to the
// backend. Keeps no state.
class CardGameSettingsStore
{
public:
    // The preferences store is the process-wide one and outlives every store and every call.
    explicit CardGameSettingsStore(PreferencesStore &preferences);

    // The defaults for a blank user id (nothing is read), a missing entry or anything unreadable; only the
    // preferences store's own failure reaches the caller.
    QCoro::Task<CardGameSettings> load(QString userId);
    // Does nothing for a blank user id. A failure of the preferences store reaches the caller.
    QCoro::Task<> save(QString userId, CardGameSettings settings);

    // "card_game_settings_user_" and the id as given, untrimmed.
    static QString key(const QString &userId);

private:
    PreferencesStore &m_preferences;
};
