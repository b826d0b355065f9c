#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// What the teacher is told after each operation on a locally stored section.
struct StoredSettingsSectionTexts {
    QString loadFailed;
    QString saved;
    QString saveFailed;
    QString restored;
    QString restoreFailed;
};

// A section of the settings screen kept in local storage: how it reaches its storage and what it tells the
// teacher (fixed when built), then the edited copy beside the last saved one and whether it is loading or saving.
template <typename Settings>
struct StoredSettingsSection {
    // Each starts the storage's own task for the user; none is a coroutine itself, so its captures stay with the
    // copy the caller holds while it waits.
    std::function<QCoro::Task<Settings>(QString userId)> load;
    std::function<QCoro::Task<>(QString userId, Settings settings)> save;
    std::function<QCoro::Task<>(QString userId)> restoreDefaults;
    // Saving and restoring go ahead with nobody signed in (the storage then holds the values for the session).
    bool savesWithoutUser = false;
    StoredSettingsSectionTexts texts;

    Settings edited = {};
    Settings saved = {};
    bool loading = true;
    bool saving = false;
};
