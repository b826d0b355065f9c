#include "features/games/data/cards/card_game_settings_store.h"

#include "features/games/data/shared/game_settings_json_store.h"

using namespace Qt::StringLiterals;

namespace {

const QString settingsPrefix = u"card_game_settings_user_"_s;

// A free coroutine over what the store was given (process-wide, outliving every page), so that the page owning the
// store may delete it while a call waits.
namespace run {

QCoro::Task<CardGameSettings> load(PreferencesStore &preferences, QString userId)
{
    const QByteArray json = co_await GameSettingsJsonStore::load(preferences, settingsPrefix, std::move(userId));
    co_return CardGameSettings::fromJson(json);
}

} // namespace run
} // namespace

CardGameSettingsStore::CardGameSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString CardGameSettingsStore::key(const QString &userId)
{
    return GameSettingsJsonStore::key(settingsPrefix, userId);
}

QCoro::Task<CardGameSettings> CardGameSettingsStore::load(QString userId)
{
    return run::load(m_preferences, std::move(userId));
}

QCoro::Task<> CardGameSettingsStore::save(QString userId, CardGameSettings settings)
{
    return GameSettingsJsonStore::save(m_preferences, settingsPrefix, std::move(userId), settings.toJson());
}
