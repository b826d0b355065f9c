#include "core/user_settings/user_general_settings_store.h"

#include "core/user_settings/settings_store_turn.h"
#include "core/user_settings/user_settings_key.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto prefix = "general_settings_user_"_L1;
constexpr auto showHijriDateName = "show_hijri_date"_L1;
constexpr auto showGregorianDateName = "show_gregorian_date"_L1;
constexpr auto showClockName = "show_clock"_L1;

} // namespace

UserGeneralSettingsStore::UserGeneralSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QCoro::Task<UserGeneralSettings> UserGeneralSettingsStore::loadForUser(QString userId)
{
    co_await settingsStoreTurn();
    const UserGeneralSettings defaults;
    UserGeneralSettings settings;
    settings.showHijriDate = m_preferences.value(userSettingsKey(prefix, userId, showHijriDateName),
                                                 defaults.showHijriDate);
    settings.showGregorianDate = m_preferences.value(userSettingsKey(prefix, userId, showGregorianDateName),
                                                     defaults.showGregorianDate);
    settings.showClock = m_preferences.value(userSettingsKey(prefix, userId, showClockName), defaults.showClock);
    co_return settings;
}

QCoro::Task<> UserGeneralSettingsStore::saveForUser(QString userId, UserGeneralSettings settings)
{
    co_await settingsStoreTurn();
    m_preferences.setValue(userSettingsKey(prefix, userId, showHijriDateName), settings.showHijriDate);
    m_preferences.setValue(userSettingsKey(prefix, userId, showGregorianDateName), settings.showGregorianDate);
    m_preferences.setValue(userSettingsKey(prefix, userId, showClockName), settings.showClock);
}

QCoro::Task<> UserGeneralSettingsStore::restoreDefaultsForUser(QString userId)
{
    co_await settingsStoreTurn();
    for (const QLatin1StringView name : {showHijriDateName, showGregorianDateName, showClockName})
        m_preferences.remove(userSettingsKey(prefix, userId, name));
}
