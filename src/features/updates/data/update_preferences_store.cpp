/*
 * Reads and writes the self-update preferences: an on/off flag that defaults to true, the time of
 * the last check stored as UTC text, and a pending required build stored as an int. Each public
 * method hands off to a free coroutine that first awaits settingsStoreTurn and only then touches
 * the store, and writes go through writeOrReport. The automatic-check decision is left to
 * UpdateRules, which is fed all three values read within one turn.
 */
#include "features/updates/data/update_preferences_store.h"

#include "features/updates/domain/update_rules.h"
#include "platform/async/settings_store_turn.h"
#include "platform/json/iso_date_time.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;

namespace {

const PreferenceKey<bool> autoCheckEnabledKey{u"updates_auto_check_enabled"_s, true};
const QString lastCheckAtKey = u"updates_last_check_at"_s;
const QString pendingMandatoryBuildKey = u"updates_pending_mandatory_build"_s;

std::optional<QDateTime> readLastCheckAt(const PreferencesStore &preferences)
{
    const std::optional<QString> stored = preferences.optionalValue<QString>(lastCheckAtKey);
    // The stored text is trimmed before the empty test and the parse, so whitespace around a valid
    // time is accepted and text made only of spaces reads as none.
    if (!stored || stored->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> time = IsoDateTime::parse(stored->trimmed());
    if (!time || !time->isValid())
        return std::nullopt;
    // Written in UTC by markCheckedNow and handed to callers in local time.
    return time->toLocalTime();
}

std::optional<int> readPendingMandatoryBuild(const PreferencesStore &preferences)
{
    const std::optional<int> stored = preferences.optionalValue<int>(pendingMandatoryBuildKey);
    // Zero and negative values read as none, matching setPendingMandatoryBuild, which never stores
    // them: a stored 0 returns nothing, and a stored 7 returns 7.
    if (!stored || *stored < 1)
        return std::nullopt;
    return stored;
}

} // namespace

UpdatePreferencesStore::UpdatePreferencesStore(PreferencesStore &preferences, Clock clock)
    : m_preferences(preferences)
    , m_clock(std::move(clock))
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<bool> isAutoCheckEnabled(PreferencesStore &preferences)
{
    co_await settingsStoreTurn();
    co_return preferences.value(autoCheckEnabledKey);
}

QCoro::Task<> setAutoCheckEnabled(PreferencesStore &preferences, bool enabled)
{
    co_await settingsStoreTurn();
    preferences.writeOrReport([&] { preferences.setValue(autoCheckEnabledKey, enabled); });
}

QCoro::Task<std::optional<QDateTime>> lastCheckAt(PreferencesStore &preferences)
{
    co_await settingsStoreTurn();
    co_return readLastCheckAt(preferences);
}

QCoro::Task<> markCheckedNow(Clock clock, PreferencesStore &preferences)
{
    // The clock is read before waiting for the turn, so the recorded time is when the call was
    // made, not when the store got to it.
    const QDateTime now = clock();
    co_await settingsStoreTurn();
    preferences.writeOrReport([&] { preferences.setValue(lastCheckAtKey, IsoDateTime::toUtcText(now)); });
}

QCoro::Task<std::optional<int>> pendingMandatoryBuild(PreferencesStore &preferences)
{
    co_await settingsStoreTurn();
    co_return readPendingMandatoryBuild(preferences);
}

QCoro::Task<> setPendingMandatoryBuild(PreferencesStore &preferences, std::optional<int> build)
{
    co_await settingsStoreTurn();
    preferences.writeOrReport([&] {
        // A build of 3 is stored. Nothing, 0 or -2 removes the key, so a later read returns
        // nothing in each of those cases.
        if (build && *build >= 1)
            preferences.setValue(pendingMandatoryBuildKey, *build);
        else
            preferences.remove(pendingMandatoryBuildKey);
    });
}

QCoro::Task<bool> shouldRunAutomaticCheck(Clock clock, PreferencesStore &preferences)
{
    co_await settingsStoreTurn();
    // The clock is read after the wait, within the same turn as the three stored values.
    co_return UpdateRules::shouldRunAutomaticCheck(readPendingMandatoryBuild(preferences),
                                                   preferences.value(autoCheckEnabledKey), readLastCheckAt(preferences),
                                                   clock());
}

} // namespace run
} // namespace

QCoro::Task<bool> UpdatePreferencesStore::isAutoCheckEnabled()
{
    return run::isAutoCheckEnabled(m_preferences);
}

QCoro::Task<> UpdatePreferencesStore::setAutoCheckEnabled(bool enabled)
{
    return run::setAutoCheckEnabled(m_preferences, enabled);
}

QCoro::Task<std::optional<QDateTime>> UpdatePreferencesStore::lastCheckAt()
{
    return run::lastCheckAt(m_preferences);
}

QCoro::Task<> UpdatePreferencesStore::markCheckedNow()
{
    return run::markCheckedNow(m_clock, m_preferences);
}

QCoro::Task<std::optional<int>> UpdatePreferencesStore::pendingMandatoryBuild()
{
    return run::pendingMandatoryBuild(m_preferences);
}

QCoro::Task<> UpdatePreferencesStore::setPendingMandatoryBuild(std::optional<int> build)
{
    return run::setPendingMandatoryBuild(m_preferences, std::move(build));
}

QCoro::Task<bool> UpdatePreferencesStore::shouldRunAutomaticCheck()
{
    return run::shouldRunAutomaticCheck(m_clock, m_preferences);
}
