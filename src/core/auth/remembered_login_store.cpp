/*
 * Reads and writes the one remembered sign-in. The remember flag and the e-mail go to
 * PreferencesStore, and the password goes to SecureStore. The member functions only forward to
 * free coroutines in run, passing both stores by reference and the strings by value, so a
 * suspended call holds no reference to this object.
 */
#include "core/auth/remembered_login_store.h"

#include "platform/preferences/preferences_store.h"
#include "platform/secure_store/secure_store.h"

RememberedLoginStore::RememberedLoginStore(PreferencesStore &preferences, SecureStore &secureStore)
    : m_preferences(preferences)
    , m_secureStore(secureStore)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<std::optional<RememberedLoginStore::RememberedLogin>> load(PreferencesStore &preferences,
                                                                       SecureStore &secureStore)
{
    // With the flag off or never set, load returns nothing, even if an e-mail or password is still
    // stored.
    if (!preferences.value<bool>(RememberedLoginStore::rememberMeKey, false))
        co_return std::nullopt;
    RememberedLoginStore::RememberedLogin login;
    login.email = preferences.value<QString>(RememberedLoginStore::emailKey, QString());
    const std::optional<QString> password = co_await secureStore.read(RememberedLoginStore::passwordKey);
    // A missing secure entry gives an empty password, and the stored e-mail is still returned.
    login.password = password.value_or(QString());
    co_return login;
}

QCoro::Task<> save(PreferencesStore &preferences, SecureStore &secureStore, bool remember, QString email,
                   QString password)
{
    if (remember) {
        preferences.setValue<bool>(RememberedLoginStore::rememberMeKey, true);
        preferences.setValue<QString>(RememberedLoginStore::emailKey, email);
        // The password is written last. If the secure write throws, the preferences already say
        // remember, and load will then return the e-mail.
        co_await secureStore.write(RememberedLoginStore::passwordKey, password);
    } else {
        // Forgetting clears the flag before removing anything. If removing the password fails,
        // load already returns nothing.
        preferences.setValue<bool>(RememberedLoginStore::rememberMeKey, false);
        preferences.remove(RememberedLoginStore::emailKey);
        co_await secureStore.remove(RememberedLoginStore::passwordKey);
    }
}

} // namespace run
} // namespace

QCoro::Task<std::optional<RememberedLoginStore::RememberedLogin>> RememberedLoginStore::load()
{
    return run::load(m_preferences, m_secureStore);
}

QCoro::Task<> RememberedLoginStore::save(bool remember, QString email, QString password)
{
    return run::save(m_preferences, m_secureStore, remember, std::move(email), std::move(password));
}
