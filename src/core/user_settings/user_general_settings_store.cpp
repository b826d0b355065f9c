/*
 * Reads, writes and clears one user's three display toggles. Each key is a UserPreferenceKey built
 * once from the group prefix, a name and a default taken from a default-constructed
 * UserGeneralSettings, and forUser binds it to a user id. The public methods forward to free
 * coroutines that hold only the preferences reference. Each coroutine yields through
 * settingsStoreTurn before touching the store.
 */
#include "core/user_settings/user_general_settings_store.h"

#include "platform/async/settings_store_turn.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

// The defaults come from the struct's initializers, so changing one there also changes what a
// missing entry reads as.
const UserGeneralSettings defaults;
constexpr auto prefix = "general_settings_user_"_L1;
const UserPreferenceKey<bool> showHijriDateKey{prefix, "show_hijri_date"_L1, defaults.showHijriDate};
const UserPreferenceKey<bool> showGregorianDateKey{prefix, "show_gregorian_date"_L1, defaults.showGregorianDate};
const UserPreferenceKey<bool> showClockKey{prefix, "show_clock"_L1, defaults.showClock};

} // namespace

UserGeneralSettingsStore::UserGeneralSettingsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UserGeneralSettings> loadForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    UserGeneralSettings settings;
    // Each read goes through the key's user binding, so a user with no stored entry gets true for
    // all three.
    settings.showHijriDate = preferences.value(showHijriDateKey.forUser(userId));
    settings.showGregorianDate = preferences.value(showGregorianDateKey.forUser(userId));
    settings.showClock = preferences.value(showClockKey.forUser(userId));
    co_return settings;
}

QCoro::Task<> saveForUser(PreferencesStore &preferences, QString userId, UserGeneralSettings settings)
{
    co_await settingsStoreTurn();
    preferences.setValue(showHijriDateKey.forUser(userId), settings.showHijriDate);
    preferences.setValue(showGregorianDateKey.forUser(userId), settings.showGregorianDate);
    preferences.setValue(showClockKey.forUser(userId), settings.showClock);
}

// Removes rather than writes the values, so later changes to the struct's defaults reach users who
// restored them.
QCoro::Task<> restoreDefaultsForUser(PreferencesStore &preferences, QString userId)
{
    co_await settingsStoreTurn();
    preferences.remove(showHijriDateKey.forUser(userId));
    preferences.remove(showGregorianDateKey.forUser(userId));
    preferences.remove(showClockKey.forUser(userId));
}

} // namespace run
} // namespace

QCoro::Task<UserGeneralSettings> UserGeneralSettingsStore::loadForUser(QString userId)
{
    // The user id is moved into the coroutine's own parameter, so the caller's string need not
    // outlive the call.
    return run::loadForUser(m_preferences, std::move(userId));
}

QCoro::Task<> UserGeneralSettingsStore::saveForUser(QString userId, UserGeneralSettings settings)
{
    return run::saveForUser(m_preferences, std::move(userId), std::move(settings));
}

QCoro::Task<> UserGeneralSettingsStore::restoreDefaultsForUser(QString userId)
{
    return run::restoreDefaultsForUser(m_preferences, std::move(userId));
}
