#pragma once

#include "platform/backend/auth_session.h"
#include "platform/backend/backend_storage.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/rest_query.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BackendDataCalls;
class BackendSession;
class BackendTransport;
class QIODevice;
class SecureStore;

// The one client of the backend service's HTTP API (authentication, tables, remote procedures, storage, edge
// functions). It owns the network access manager, the session and its persistence in the secure store; no other
// code builds backend addresses or headers. Its work is done by parts a reader can hold one at a time: the session
// (backend_session.h), the calls on data (backend_data_calls.h) and files (backend_storage.h), over one transport
// (backend_transport.h).
//
// Every request has a total time limit (a timer that abandons it, also when the server trickles bytes): the
// client's default limit, or the one passed with the call. Failures are thrown as BackendError, AuthError,
// TimeoutError or NetworkError (backend_errors.h).
//
// Authentication state: authStateChanged() announces every change; latestAuthEvent() holds the last one, so a new
// listener can start from it. subscribeAuthState() does both: it connects the listener and calls it at once with the
// latest event, when there is one.
class BackendClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardLimit{std::chrono::seconds(30)};

    explicit BackendClient(SecureStore &secureStore, QObject *parent = nullptr);
    ~BackendClient() override;

    // Makes the session of an earlier run current (even offline and with expired tokens) before it returns, announces
    // it as the initial session and then refreshes its tokens in the background.
    QCoro::Task<> open(QUrl url, QString publishableKey);

    const QUrl &url() const;
    std::chrono::milliseconds defaultLimit() const;
    void setDefaultLimit(std::chrono::milliseconds limit);

    // Authentication. E-mail addresses are trimmed and lower-cased; passwords are sent exactly as given.
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // The session when the service signs the new user in at once; nothing when it asks for an e-mail confirmation.
    QCoro::Task<std::optional<AuthSession>> signUp(QString email, QString password, QJsonObject userMetadata);
    QCoro::Task<> resetPasswordForEmail(QString email);
    // Always signs out here, also when the service cannot be reached; revoking the session on the server is best
    // effort.
    QCoro::Task<> signOut();
    // Renews the tokens now. Concurrent callers share one refresh. A refresh that the service refuses signs out.
    QCoro::Task<> refreshSession();

    const std::optional<AuthSession> &currentSession() const;
    std::optional<AuthUser> currentUser() const;
    const std::optional<AuthStateEvent> &latestAuthEvent() const;
    QMetaObject::Connection subscribeAuthState(QObject *context, std::function<void(const AuthStateEvent &)> listener);
    // The signed-in user's creations that no answer has confirmed yet; they end with the session.
    CreationRequests &creationRequests() { return m_creationRequests; }

    // Tables. Writes send the written rows back only when the query names columns with select().
    // At most one answer's worth of rows: the service caps every answer (1000 rows on the hosted service).
    QCoro::Task<QJsonArray> select(RestQuery query);
    // Every row, for any list that may pass the row cap: read page by page until a page comes back empty (a short page
    // proves nothing, since the service may cap an answer below the size asked for). The query's own limit and offset
    // give way to the paging. Pages only join up in one stable order: the query's own order when it has one, which
    // must then end with a unique column; otherwise created_at, then id, both ascending, which the table must have.
    QCoro::Task<QJsonArray> selectAll(RestQuery query);
    // Nothing for no row; more than one row is an error.
    QCoro::Task<std::optional<QJsonObject>> maybeSingle(RestQuery query);
    // Exactly one row, else an error.
    QCoro::Task<QJsonObject> single(RestQuery query);
    // rows: one record or a list of records.
    QCoro::Task<QJsonArray> insert(RestQuery target, QJsonValue rows);
    // Rows that collide on the conflict columns (the primary key when none are named) are merged.
    QCoro::Task<QJsonArray> upsert(RestQuery target, QJsonValue rows, QStringList onConflict = {});
    QCoro::Task<QJsonArray> update(RestQuery target, QJsonObject values);
    QCoro::Task<QJsonArray> deleteRows(RestQuery target);

    // Remote procedures with named parameters; the decoded result (a list, a record, a scalar or null).
    QCoro::Task<QJsonValue> rpc(QString name, QJsonObject parameters = {},
                                std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // The same call's result as the raw JSON text, for readers that must tell 3 from 3.0.
    QCoro::Task<QByteArray> rpcRaw(QString name, QJsonObject parameters = {},
                                   std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // rpcRaw's text decoded as rpc() decodes it: null when blank; throws BackendError when it is not JSON.
    static QJsonValue decodeRpcAnswer(const QByteArray &rawAnswer);

    // Storage. Returns the object's key as the service names it.
    QCoro::Task<QString> uploadObject(QString bucket, QString path, QByteArray bytes,
                                      StorageUploadOptions options = {});
    QCoro::Task<> removeObjects(QString bucket, QStringList paths);
    // The public address of an object; no request is made.
    QUrl publicObjectUrl(const QString &bucket, const QString &path) const;

    // Edge functions: a JSON body in, the decoded answer out (its text when it is not JSON).
    QCoro::Task<QJsonValue> invokeFunction(QString name, QJsonObject body = {},
                                           std::optional<std::chrono::milliseconds> limit = std::nullopt);

    // GET /auth/v1/settings with the publishable key alone: the HTTP status, once the headers have arrived (the body
    // is not read). Throws NetworkError or TimeoutError.
    QCoro::Task<int> probeAuthSettings(std::chrono::milliseconds connectLimit, std::chrono::milliseconds headersLimit);
    // A GET without credentials, for public files. The body goes to sink when one is given. Throws
    // ResponseTooLargeError past maxBytes, and NetworkError or TimeoutError; any HTTP status is returned.
    QCoro::Task<DownloadResult> boundedDownload(QUrl url, DownloadLimits limits, DownloadProgress progress = {},
                                                QIODevice *sink = nullptr);

Q_SIGNALS:
    void authStateChanged(const AuthStateEvent &event);
    // The session could not be read from, written to or removed from the secure store.
    void sessionStoreFailed(const QString &message);

private:
    // Each part is made from the ones declared before it, which outlive it.
    std::unique_ptr<BackendTransport> m_transport;
    std::unique_ptr<BackendSession> m_session;
    std::unique_ptr<BackendDataCalls> m_data;
    std::unique_ptr<BackendStorage> m_storage;
    CreationRequests m_creationRequests;
};
