#include "core/auth/remembered_login_store.h"

#include "platform/preferences/preferences_store.h"
#include "platform/secure_store/secure_store.h"

RememberedLoginStore::RememberedLoginStore(PreferencesStore &preferences, SecureStore &secureStore)
    : m_preferences(preferences)
    , m_secureStore(secureStore)
{
}

QCoro::Task<std::optional<RememberedLoginStore::RememberedLogin>> RememberedLoginStore::load()
{
    if (!m_preferences.value<bool>(rememberMeKey, false))
        co_return std::nullopt;
    RememberedLogin login;
    login.email = m_preferences.value<QString>(emailKey, QString());
    const std::optional<QString> password = co_await m_secureStore.read(passwordKey);
    login.password = password.value_or(QString());
    co_return login;
}

QCoro::Task<> RememberedLoginStore::save(bool remember, QString email, QString password)
{
    if (remember) {
        m_preferences.setValue<bool>(rememberMeKey, true);
        m_preferences.setValue<QString>(emailKey, email);
        co_await m_secureStore.write(passwordKey, password);
    } else {
        m_preferences.setValue<bool>(rememberMeKey, false);
        m_preferences.remove(emailKey);
        co_await m_secureStore.remove(passwordKey);
    }
}
