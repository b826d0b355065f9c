#include "features/games/data/honeycomb_game_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

HoneycombGameSettingsStore::HoneycombGameSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString HoneycombGameSettingsStore::key(const QString &userId)
{
    return u"honeycomb_game_settings_user_"_s + userId;
}

QCoro::Task<HoneycombGameSettings> HoneycombGameSettingsStore::load(QString userId)
{
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return HoneycombGameSettings{};
    const QString text = storedText(key(userId));
    co_return HoneycombGameSettings::fromJson(text.toUtf8());
}

QCoro::Task<> HoneycombGameSettingsStore::save(QString userId, HoneycombGameSettings settings)
{
    co_await settingsStoreTurn();
    if (userId.trimmed().isEmpty())
        co_return;
    storeText(key(userId), QString::fromUtf8(settings.toJson()));
}

// The only two places that know how the JSON text sits in the preferences.

QString HoneycombGameSettingsStore::storedText(const QString &key) const
{
    return m_preferences.value(key, QString());
}

void HoneycombGameSettingsStore::storeText(const QString &key, const QString &text)
{
    m_preferences.setValue(key, text);
}
