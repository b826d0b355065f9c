#pragma once

#include "platform/async/clock.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class PreferencesStore;

// The machine's self-update state (no user in the keys): whether automatic checks are on, when the last check was
// recorded, and the build of a required update found and not installed yet. Holds nothing itself. A write that cannot
// reach the disk never stops a check: the preferences hold the value for this run and tell the user once.
class UpdatePreferencesStore
{
public:
    explicit UpdatePreferencesStore(PreferencesStore &preferences, Clock clock = systemClock());

    QCoro::Task<bool> isAutoCheckEnabled();
    QCoro::Task<> setAutoCheckEnabled(bool enabled);
    // In local time; nothing when none is stored or the stored text is no time.
    QCoro::Task<std::optional<QDateTime>> lastCheckAt();
    QCoro::Task<> markCheckedNow();
    // Nothing when none is stored or the stored number is below 1.
    QCoro::Task<std::optional<int>> pendingMandatoryBuild();
    // Nothing, 0 or a negative build removes it.
    QCoro::Task<> setPendingMandatoryBuild(std::optional<int> build);
    QCoro::Task<bool> shouldRunAutomaticCheck();

private:
    PreferencesStore &m_preferences; // owned by AppServices, outlives every store
    Clock m_clock;
};
