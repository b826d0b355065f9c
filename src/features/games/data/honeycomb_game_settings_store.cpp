#include "features/games/data/honeycomb_game_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preference_key.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

// Kept whole as one JSON text per user, so the reader can tell 60 from 60.0.
const UserPreferenceKey<StoredJson> settingsKey{"honeycomb_game_settings_user_"_L1, {}, StoredJson()};

} // namespace

HoneycombGameSettingsStore::HoneycombGameSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString HoneycombGameSettingsStore::key(const QString &userId)
{
    return settingsKey.forUser(userId).name;
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<HoneycombGameSettings> load(PreferencesStore &preferences, QString userId)
{
    // This store may be gone when the turn comes; the preferences store outlives it.
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return HoneycombGameSettings{};
    const StoredJson stored = preferences.value(settingsKey.forUser(userId));
    co_return HoneycombGameSettings::fromJson(stored.text().toUtf8());
}

QCoro::Task<> save(PreferencesStore &preferences, QString userId, HoneycombGameSettings settings)
{
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return;
    preferences.setValue(settingsKey.forUser(userId), StoredJson(QString::fromUtf8(settings.toJson())));
}

} // namespace run
} // namespace

QCoro::Task<HoneycombGameSettings> HoneycombGameSettingsStore::load(QString userId)
{
    return run::load(m_preferences, std::move(userId));
}

QCoro::Task<> HoneycombGameSettingsStore::save(QString userId, HoneycombGameSettings settings)
{
    return run::save(m_preferences, std::move(userId), std::move(settings));
}
