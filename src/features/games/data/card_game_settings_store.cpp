#include "features/games/data/card_game_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preference_key.h"
#include "platform/preferences/preferences_store.h"
#include "platform/preferences/stored_json.h"

using namespace Qt::StringLiterals;

namespace {

// Kept whole as one JSON text, so that the reader can tell 60 from 60.0.
const UserPreferenceKey<StoredJson> settingsKey{"card_game_settings_user_"_L1, {}, StoredJson()};

} // namespace

CardGameSettingsStore::CardGameSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString CardGameSettingsStore::key(const QString &userId)
{
    return settingsKey.forUser(userId).name;
}

QCoro::Task<CardGameSettings> CardGameSettingsStore::load(QString userId)
{
    // Taken before the turn: the store may be gone when it comes, the preferences store is not.
    PreferencesStore &preferences = m_preferences;
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return CardGameSettings{};
    const StoredJson stored = preferences.value(settingsKey.forUser(userId));
    co_return CardGameSettings::fromJson(stored.text().toUtf8());
}

QCoro::Task<> CardGameSettingsStore::save(QString userId, CardGameSettings settings)
{
    PreferencesStore &preferences = m_preferences;
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return;
    preferences.setValue(settingsKey.forUser(userId), StoredJson(QString::fromUtf8(settings.toJson())));
}
