/*
 * Reads, writes and clears one user's sound settings. Each key is a UserPreferenceKey with a
 * default taken from a default-constructed UserSoundSettings. Both volumes go through
 * normalizedSoundVolume on load and on save, so a stored volume stays within 0 to 1 however it got
 * into the store. The public methods forward to free coroutines that hold only the preferences
 * reference, and each coroutine yields through settingsStoreTurn first.
 */
#include "core/user_settings/user_sound_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

const UserSoundSettings soundDefaults;
constexpr auto soundPrefix = "sound_settings_user_"_L1;
const UserPreferenceKey<bool> enabledKey{soundPrefix, "enabled"_L1, soundDefaults.enabled};
const UserPreferenceKey<double> effectsVolumeKey{soundPrefix, "effects_volume"_L1, soundDefaults.effectsVolume};
const UserPreferenceKey<double> timerVolumeKey{soundPrefix, "timer_volume"_L1, soundDefaults.timerVolume};

// A stored volume goes through the volume rule; a missing or unreadable one gives the default.
double storedVolume(const PreferencesStore &preferences, const PreferenceKey<double> &key)
{
    // The key's own fallback is the default, so a stored 2.5 timer volume loads as 1.0, and an
    // unreadable one loads as 0.16.
    return normalizedSoundVolume(preferences.optionalValue(key), key.fallback);
}

} // namespace

UserSoundSettingsStore::UserSoundSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UserSoundSettings> loadSoundForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    UserSoundSettings settings;
    settings.enabled = preferences.value(enabledKey.forUser(userId));
    // Only the volumes go through storedVolume; enabled is read plainly, with true as its default.
    settings.effectsVolume = storedVolume(preferences, effectsVolumeKey.forUser(userId));
    settings.timerVolume = storedVolume(preferences, timerVolumeKey.forUser(userId));
    co_return settings;
}

QCoro::Task<> saveForUser(PreferencesStore &preferences, QString userId, UserSoundSettings settings)
{
    co_await settingsStoreTurn();
    preferences.setValue(enabledKey.forUser(userId), settings.enabled);
    // Saving clamps as well: an infinite effects volume is stored as its 1.0 default, and a timer
    // volume of −1 is stored as 0.
    preferences.setValue(effectsVolumeKey.forUser(userId),
                         normalizedSoundVolume(settings.effectsVolume, effectsVolumeKey.fallback));
    preferences.setValue(timerVolumeKey.forUser(userId),
                         normalizedSoundVolume(settings.timerVolume, timerVolumeKey.fallback));
}

QCoro::Task<> restoreSoundDefaultsForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    // Removing all three entries makes the next load give sound on, effects at 1.0 and timer at
    // 0.16.
    preferences.remove(enabledKey.forUser(userId));
    preferences.remove(effectsVolumeKey.forUser(userId));
    preferences.remove(timerVolumeKey.forUser(userId));
}

} // namespace run
} // namespace

QCoro::Task<UserSoundSettings> UserSoundSettingsStore::loadForUser(QString userId)
{
    return run::loadSoundForUser(m_preferences, std::move(userId));
}

QCoro::Task<> UserSoundSettingsStore::saveForUser(QString userId, UserSoundSettings settings)
{
    return run::saveForUser(m_preferences, std::move(userId), std::move(settings));
}

QCoro::Task<> UserSoundSettingsStore::restoreDefaultsForUser(QString userId)
{
    return run::restoreSoundDefaultsForUser(m_preferences, std::move(userId));
}
