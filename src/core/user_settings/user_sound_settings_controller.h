#pragma once

#include "core/user_settings/user_sound_settings.h"
#include "core/user_settings/user_sound_settings_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class PreferencesStore;

// The signed-in user's sound settings, held for the whole process; the game sounds and the settings screen read
// them. Signed out it holds the defaults.
class UserSoundSettingsController : public QObject
{
    Q_OBJECT

public:
    explicit UserSoundSettingsController(PreferencesStore &preferences, QObject *parent = nullptr);
    ~UserSoundSettingsController() override;

    const UserSoundSettings &settings() const { return m_settings; }
    const std::optional<QString> &userId() const { return m_userId; }
    bool isLoading() const { return m_loading; }

    // Nothing means nobody is signed in. The last call wins: a load that completes after a newer call changes
    // nothing. A failing load reaches the caller; the defaults stay, loading stays set, and the next call for that
    // user loads again.
    QCoro::Task<> setUser(std::optional<QString> userId);
    // Holds the record as given at once; what is stored passes the volume rule.
    QCoro::Task<> update(UserSoundSettings settings);
    QCoro::Task<> restoreDefaults();

Q_SIGNALS:
    void changed();

private:
    bool hasUser() const { return m_userId && !m_userId->isEmpty(); }

    UserSoundSettingsStore m_store;
    UserSoundSettings m_settings;
    std::optional<QString> m_userId;
    bool m_loading = false;
};
