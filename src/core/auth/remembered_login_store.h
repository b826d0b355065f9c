#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class PreferencesStore;
class SecureStore;

// The one sign-in remembered on this machine: the e-mail in the preferences, the password in the platform's
// credential store only.
class RememberedLoginStore
{
public:
    static inline const QString rememberMeKey = QStringLiteral("remember_me");
    static inline const QString emailKey = QStringLiteral("remembered_email");
    static inline const QString passwordKey = QStringLiteral("remembered_password");

    struct RememberedLogin {
        QString email;
        QString password;   // empty when none is stored
    };

    RememberedLoginStore(PreferencesStore &preferences, SecureStore &secureStore);

    // Nothing unless remember-me was ticked at the last successful sign-in. Throws when a store fails.
    QCoro::Task<std::optional<RememberedLogin>> load();
    // Remembers or forgets, in the order remember flag, e-mail, password. Throws when a store fails; the writes
    // before the failure stay.
    QCoro::Task<> save(bool remember, QString email, QString password);

private:
    PreferencesStore &m_preferences;
    SecureStore &m_secureStore;
};
