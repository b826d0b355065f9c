#include "core/user_settings/user_sound_settings_store.h"

#include "core/user_settings/settings_store_turn.h"
#include "core/user_settings/user_settings_key.h"
#include "platform/preferences/preferences_store.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr auto prefix = "sound_settings_user_"_L1;
constexpr auto enabledName = "enabled"_L1;
constexpr auto effectsVolumeName = "effects_volume"_L1;
constexpr auto timerVolumeName = "timer_volume"_L1;

// A stored volume goes through the volume rule, so "missing" must stay distinguishable from any real value.
double storedVolume(const PreferencesStore &preferences, const QString &key, double fallback)
{
    const double stored = preferences.value(key, std::numeric_limits<double>::quiet_NaN());
    return normalizedSoundVolume(stored, fallback);
}

} // namespace

UserSoundSettingsStore::UserSoundSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<UserSoundSettings> UserSoundSettingsStore::loadForUser(QString userId)
{
    co_await settingsStoreTurn();
    UserSoundSettings settings;
    settings.enabled = m_preferences.value(userSettingsKey(prefix, userId, enabledName), true);
    settings.effectsVolume = storedVolume(m_preferences, userSettingsKey(prefix, userId, effectsVolumeName),
                                          UserSoundSettings::defaultEffectsVolume);
    settings.timerVolume = storedVolume(m_preferences, userSettingsKey(prefix, userId, timerVolumeName),
                                        UserSoundSettings::defaultTimerVolume);
    co_return settings;
}

QCoro::Task<> UserSoundSettingsStore::saveForUser(QString userId, UserSoundSettings settings)
{
    co_await settingsStoreTurn();
    m_preferences.setValue(userSettingsKey(prefix, userId, enabledName), settings.enabled);
    m_preferences.setValue(userSettingsKey(prefix, userId, effectsVolumeName),
                           normalizedSoundVolume(settings.effectsVolume, UserSoundSettings::defaultEffectsVolume));
    m_preferences.setValue(userSettingsKey(prefix, userId, timerVolumeName),
                           normalizedSoundVolume(settings.timerVolume, UserSoundSettings::defaultTimerVolume));
}

QCoro::Task<> UserSoundSettingsStore::restoreDefaultsForUser(QString userId)
{
    co_await settingsStoreTurn();
    for (const QLatin1StringView name : {enabledName, effectsVolumeName, timerVolumeName})
        m_preferences.remove(userSettingsKey(prefix, userId, name));
}
