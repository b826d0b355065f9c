#pragma once

#include "platform/async/clock.h"
#include "platform/async/latest_request.h"
#include "platform/backend/auth_session.h"
#include "platform/backend/backend_transport.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class PendingOperation;
class SecureStore;

// BackendClient's session: authentication calls, the current session and its refresh, its copy in the secure store,
// and signing requests with its token. Internal to the backend client, which forwards its signals.
class BackendSession : public QObject
{
    Q_OBJECT

public:
    // clock tells when a session expires and when to renew it.
    BackendSession(BackendTransport &transport, SecureStore &secureStore, Clock clock, QObject *parent = nullptr);
    ~BackendSession() override;

    // Reads the stored session, makes it current and announces it as the initial session.
    QCoro::Task<> restore();

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    QCoro::Task<std::optional<AuthSession>> signUp(QString email, QString password, QJsonObject userMetadata);
    QCoro::Task<> resetPasswordForEmail(QString email);
    QCoro::Task<> signOut();
    QCoro::Task<> refreshSession();

    const std::optional<AuthSession> &current() const { return m_session; }
    const std::optional<AuthStateEvent> &latestEvent() const { return m_latestEvent; }

    // A service request with the session's access token (renewed first when it is about to run out), or the
    // publishable key when nobody is signed in.
    QCoro::Task<BackendTransport::Response> sendService(QByteArray verb, QByteArray pathAndQuery, QByteArray body,
                                                        BackendTransport::Headers headers,
                                                        std::chrono::milliseconds limit);

Q_SIGNALS:
    void authStateChanged(const AuthStateEvent &event);
    void sessionStoreFailed(const QString &message);

private:
    QCoro::Task<QJsonValue> sendAuth(QByteArray verb, QString path, QByteArray query, QJsonObject body,
                                     std::optional<QString> bearer, std::chrono::milliseconds limit);
    QCoro::Task<QString> bearerToken();
    QCoro::Task<> performRefresh();
    QCoro::Task<> refreshInBackground();
    QCoro::Task<> adoptSession(AuthSession session, AuthChangeEvent event);
    QCoro::Task<> dropSession();
    QCoro::Task<> storeSession();
    void announce(AuthChangeEvent event);
    void scheduleRefresh();
    bool needsRefresh() const;
    QDateTime nowUtc() const;

    BackendTransport &m_transport;
    SecureStore &m_secureStore;

    Clock m_clock;
    std::optional<AuthSession> m_session;
    LatestRequest m_sessionChanges; // a different session (or none) becoming current overtakes a running refresh
    std::optional<AuthStateEvent> m_latestEvent;
    QTimer m_refreshTimer;
    // One refresh and one store write at a time, which every caller arriving meanwhile joins: shared operations, not
    // guards. The joiners hold them, so that they are told (AbandonedError) even after this session has gone.
    std::shared_ptr<PendingOperation> m_refresh;
    std::shared_ptr<PendingOperation> m_storeWrite;
    bool m_storeDirty = false;
};
