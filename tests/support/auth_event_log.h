/*
 * Declares a QObject that records the authentication events a client announces, so tests can poll
 * the full events, their kinds in order or a count per kind, and clear the record between steps.
 */
#pragma once

#include "platform/backend/auth_session.h"

#include <QList>
#include <QObject>

class BackendClient;

// Records the authentication events a client announces, for QTRY_* checks.
class AuthEventLog : public QObject
{
    Q_OBJECT

public:
    explicit AuthEventLog(BackendClient &client);
    ~AuthEventLog() override;

    const QList<AuthStateEvent> &events() const { return m_events; }
    QList<AuthChangeEvent> kinds() const;
    int count(AuthChangeEvent kind) const;
    void clear() { m_events.clear(); }

private:
    QList<AuthStateEvent> m_events;
};
