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

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<CardGameSettings> load(PreferencesStore &preferences, QString userId)
{
    // Taken before the turn: the store may be gone when it comes, the preferences store is not.
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return CardGameSettings{};
    const StoredJson stored = preferences.value(settingsKey.forUser(userId));
    co_return CardGameSettings::fromJson(stored.text().toUtf8());
}

QCoro::Task<> save(PreferencesStore &preferences, QString userId, CardGameSettings settings)
{
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return;
    preferences.setValue(settingsKey.forUser(userId), StoredJson(QString::fromUtf8(settings.toJson())));
}

} // namespace run
} // namespace

QCoro::Task<CardGameSettings> CardGameSettingsStore::load(QString userId)
{
    return run::load(m_preferences, std::move(userId));
}

QCoro::Task<> CardGameSettingsStore::save(QString userId, CardGameSettings settings)
{
    return run::save(m_preferences, std::move(userId), std::move(settings));
}
