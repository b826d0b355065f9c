#include "core/auth/auth_diagnostics_store.h"

#include "core/auth/auth_diagnostics_sanitizer.h"
#include "platform/backend/backend_errors.h"
#include "platform/preferences/preferences_store.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr auto lastOperationKey = "auth_diag_last_operation"_L1;
constexpr auto lastCodeKey = "auth_diag_last_code"_L1;
constexpr auto lastMessageKey = "auth_diag_last_message"_L1;
constexpr auto lastAtKey = "auth_diag_last_at"_L1;
constexpr auto lastSuccessAtKey = "auth_diag_last_success_at"_L1;

QString localNowText()
{
    return QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

std::optional<QString> storedText(const PreferencesStore &preferences, QLatin1StringView key)
{
    if (!preferences.contains(key))
        return std::nullopt;
    return preferences.value(key, QString());
}

} // namespace

AuthDiagnosticsStore::AuthDiagnosticsStore(PreferencesStore &preferences)
    : m_preferences(preferences)
{
}

QString AuthDiagnosticsStore::errorText(const std::exception &error)
{
    if (const auto *authError = dynamic_cast<const AuthError *>(&error))
        return authError->message();
    return QString::fromUtf8(error.what());
}

QCoro::Task<> AuthDiagnosticsStore::recordError(QString code, QString errorText, QString operation)
{
    try {
        m_preferences.setValue(lastOperationKey, operation);
        m_preferences.setValue(lastCodeKey, code);
        m_preferences.setValue(lastMessageKey, sanitizeAuthDiagnosticText(errorText));
        m_preferences.setValue(lastAtKey, localNowText());
    } catch (const std::exception &) {
        // diagnostics never break the flow they describe
    }
    co_return;
}

QCoro::Task<> AuthDiagnosticsStore::recordSuccessfulLogin()
{
    try {
        m_preferences.setValue(lastSuccessAtKey, localNowText());
    } catch (const std::exception &) {
        // diagnostics never break the flow they describe
    }
    co_return;
}

QCoro::Task<AuthDiagnosticSnapshot> AuthDiagnosticsStore::load()
{
    try {
        AuthDiagnosticSnapshot snapshot;
        snapshot.lastOperation = storedText(m_preferences, lastOperationKey);
        snapshot.lastCode = storedText(m_preferences, lastCodeKey);
        snapshot.lastMessage = storedText(m_preferences, lastMessageKey);
        snapshot.lastAt = storedText(m_preferences, lastAtKey);
        snapshot.lastSuccessAt = storedText(m_preferences, lastSuccessAtKey);
        co_return snapshot;
    } catch (const std::exception &) {
        co_return AuthDiagnosticSnapshot();
    }
}
