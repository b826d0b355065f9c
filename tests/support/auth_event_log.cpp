/*
 * Keeps every authentication state event a BackendClient emits, in arrival order; kinds and count
 * are worked out from that list again on each call.
 */
#include "support/auth_event_log.h"

#include "platform/backend/backend_client.h"

AuthEventLog::AuthEventLog(BackendClient &client)
{
    // Using this as the context object ends the connection when the log is destroyed, even if the
    // client lives on.
    connect(&client, &BackendClient::authStateChanged, this,
            [this](const AuthStateEvent &event) { m_events.append(event); });
}

AuthEventLog::~AuthEventLog() = default;

QList<AuthChangeEvent> AuthEventLog::kinds() const
{
    QList<AuthChangeEvent> result;
    for (const AuthStateEvent &event : m_events)
        result.append(event.event);
    return result;
}

int AuthEventLog::count(AuthChangeEvent kind) const
{
    // Each call rebuilds the list of kinds, so its cost grows with the number of events recorded.
    return int(kinds().count(kind));
}
