/*
 * Keeps the last authentication failure and the last successful sign-in as five string
 * preferences, each stamped with local time to the millisecond. recordError and
 * recordSuccessfulLogin write through writeOrReport, so a failed write is reported rather than
 * thrown. load reads each key as an optional and turns any exception into an empty snapshot.
 */
#include "core/auth/auth_diagnostics_store.h"

#include "core/auth/auth_diagnostics_sanitizer.h"
#include "platform/backend/backend_errors.h"
#include "platform/preferences/preferences_store.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const PreferenceKey<QString> lastOperationKey{u"auth_diag_last_operation"_s, {}};
const PreferenceKey<QString> lastCodeKey{u"auth_diag_last_code"_s, {}};
const PreferenceKey<QString> lastMessageKey{u"auth_diag_last_message"_s, {}};
const PreferenceKey<QString> lastAtKey{u"auth_diag_last_at"_s, {}};
const PreferenceKey<QString> lastSuccessAtKey{u"auth_diag_last_success_at"_s, {}};

QString localNowText()
{
    // The format carries no zone offset, so the stamp reads as this machine's local time.
    return QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

} // namespace

AuthDiagnosticsStore::AuthDiagnosticsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString AuthDiagnosticsStore::errorText(const std::exception &error)
{
    // An AuthError keeps its message alone; a NetworkError adds its detail in brackets only when
    // the detail is non-empty, and anything else falls back to what().
    if (const auto *authError = dynamic_cast<const AuthError *>(&error))
        return authError->message();
    // The user's sentence leaves out the transport's own description; support needs it.
    if (const auto *network = dynamic_cast<const NetworkError *>(&error); network && !network->detail().isEmpty())
        return network->text() + u" ("_s + network->detail() + u')';
    return QString::fromUtf8(error.what());
}

QCoro::Task<> AuthDiagnosticsStore::recordError(QString code, QString errorText, QString operation)
{
    // Diagnostics never break the flow they describe.
    m_preferences.writeOrReport([&] {
        m_preferences.setValue(lastOperationKey, operation);
        m_preferences.setValue(lastCodeKey, code);
        // Only the message is sanitised; the code and the operation are stored as given.
        m_preferences.setValue(lastMessageKey, sanitizeAuthDiagnosticText(errorText));
        m_preferences.setValue(lastAtKey, localNowText());
    });
    co_return;
}

QCoro::Task<> AuthDiagnosticsStore::recordSuccessfulLogin()
{
    m_preferences.writeOrReport([this] { m_preferences.setValue(lastSuccessAtKey, localNowText()); });
    co_return;
}

QCoro::Task<AuthDiagnosticSnapshot> AuthDiagnosticsStore::load()
{
    try {
        AuthDiagnosticSnapshot snapshot;
        snapshot.lastOperation = m_preferences.optionalValue(lastOperationKey);
        snapshot.lastCode = m_preferences.optionalValue(lastCodeKey);
        snapshot.lastMessage = m_preferences.optionalValue(lastMessageKey);
        snapshot.lastAt = m_preferences.optionalValue(lastAtKey);
        snapshot.lastSuccessAt = m_preferences.optionalValue(lastSuccessAtKey);
        co_return snapshot;
    } catch (const std::exception &) {
        co_return AuthDiagnosticSnapshot();
    }
}
