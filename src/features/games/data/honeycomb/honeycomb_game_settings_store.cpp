#include "features/games/data/honeycomb/honeycomb_game_settings_store.h"

#include "features/games/data/shared/game_settings_json_store.h"

using namespace Qt::StringLiterals;

namespace {

const QString honeycombSettingsPrefix = u"honeycomb_game_settings_user_"_s;

// A free coroutine over what the store was given (process-wide, outliving every page), so that the page owning the
// store may delete it while a call waits.
namespace run {

QCoro::Task<HoneycombGameSettings> loadHoneycombSettings(PreferencesStore &preferences, QString userId)
{
    const QByteArray json = co_await GameSettingsJsonStore::load(preferences, honeycombSettingsPrefix, std::move(userId));
    co_return HoneycombGameSettings::fromJson(json);
}

} // namespace run
} // namespace

HoneycombGameSettingsStore::HoneycombGameSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString HoneycombGameSettingsStore::key(const QString &userId)
{
    return GameSettingsJsonStore::key(honeycombSettingsPrefix, userId);
}

QCoro::Task<HoneycombGameSettings> HoneycombGameSettingsStore::load(QString userId)
{
    return run::loadHoneycombSettings(m_preferences, std::move(userId));
}

QCoro::Task<> HoneycombGameSettingsStore::save(QString userId, HoneycombGameSettings settings)
{
    return GameSettingsJsonStore::save(m_preferences, honeycombSettingsPrefix, std::move(userId), settings.toJson());
}
