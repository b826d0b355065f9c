#include "core/user_settings/user_sound_settings_controller.h"

#include "platform/async/flow_guard.h"

#include <exception>
#include <utility>

UserSoundSettingsController::UserSoundSettingsController(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_store(preferences)
{
}

UserSoundSettingsController::~UserSoundSettingsController() = default;

QCoro::Task<> UserSoundSettingsController::setUser(std::optional<QString> userId)
{
    if (userId == m_userId && !m_loading)
        co_return;

    m_userId = userId;
    m_settings = UserSoundSettings();
    if (userId && !userId->isEmpty()) {
        m_loading = true;
        Q_EMIT changed();

        const FlowGuard guard(this);
        std::optional<UserSoundSettings> loaded;
        std::exception_ptr failure;
        try {
            loaded = co_await m_store.loadForUser(*userId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard.alive() || m_userId != userId) {
            if (failure)
                std::rethrow_exception(failure);
            co_return;                    // gone, or a newer call has switched the user and owns the state
        }
        if (failure) {
            // The defaults stay, and so does loading: the next call for this user loads again, and nothing reads
            // the defaults as this user's stored values (a section saving them would overwrite what is stored).
            Q_EMIT changed();
            std::rethrow_exception(failure);
        }
        m_settings = *loaded;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> UserSoundSettingsController::update(UserSoundSettings settings)
{
    m_settings = settings;
    Q_EMIT changed();
    if (hasUser())
        co_await m_store.saveForUser(*m_userId, settings);
}

QCoro::Task<> UserSoundSettingsController::restoreDefaults()
{
    m_settings = UserSoundSettings();
    Q_EMIT changed();
    if (hasUser())
        co_await m_store.restoreDefaultsForUser(*m_userId);
}
