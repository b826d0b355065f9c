#pragma once

#include "core/auth/auth_diagnostic_snapshot.h"

#include <QCoroTask>
#include <QString>

#include <exception>

class PreferencesStore;

// The last authentication failure and the last successful sign-in, kept on this machine so that a teacher can
// pass them on to support. Nothing here ever fails: diagnostics must not break the flow they describe.
class AuthDiagnosticsStore
{
public:
    explicit AuthDiagnosticsStore(PreferencesStore &preferences);

    // The text kept for an error: an authentication error's own message, otherwise the error's text.
    static QString errorText(const std::exception &error);

    // Writes operation, code, the sanitised error text and the time, in that order; a failed write skips the rest.
    QCoro::Task<> recordError(QString code, QString errorText, QString operation);
    // A successful sign-in leaves the last failure in place.
    QCoro::Task<> recordSuccessfulLogin();
    QCoro::Task<AuthDiagnosticSnapshot> load();

private:
    PreferencesStore &m_preferences;      // owned by AppServices
};
