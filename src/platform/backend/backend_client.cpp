/*
 * Assembles the backend client from its parts and forwards each public call to the part that
 * handles it: authentication to the session, tables, procedures and functions to the data part,
 * files and the settings probe to storage. The transport is built first with this object as its
 * parent, and the session, data and storage parts take references to it and to the session, so the
 * constructor needs the members in the order the header declares them. Session changes come out as
 * this object's own signals, after the creation requests have been switched to the user the change
 * announces.
 */
#include "platform/backend/backend_client.h"

#include "platform/backend/backend_data_calls.h"
#include "platform/backend/backend_session.h"
#include "platform/backend/backend_storage.h"
#include "platform/backend/backend_transport.h"

using std::chrono::milliseconds;

BackendClient::BackendClient(SecureStore &secureStore, QObject *parent)
    : QObject(parent)
    , m_transport(std::make_unique<BackendTransport>(this))
    , m_session(std::make_unique<BackendSession>(*m_transport, secureStore, systemClock()))
    , m_data(std::make_unique<BackendDataCalls>(*m_transport, *m_session))
    , m_storage(std::make_unique<BackendStorage>(*m_transport, *m_session))
{
    // Connected first, so that a listener of the change already finds the requests of the user it announces.
    connect(m_session.get(), &BackendSession::authStateChanged, this, [this](const AuthStateEvent &event) {
        // An event without a session passes an empty id, as after a sign-out.
        m_creationRequests.setUser(event.session ? event.session->user.id : QString());
    });
    connect(m_session.get(), &BackendSession::authStateChanged, this, &BackendClient::authStateChanged);
    connect(m_session.get(), &BackendSession::sessionStoreFailed, this, &BackendClient::sessionStoreFailed);
}

BackendClient::~BackendClient() = default;

CreationRequests &creationRequestsOf(BackendClient &backend)
{
    return backend.creationRequests();
}

QCoro::Task<> BackendClient::open(QUrl url, QString publishableKey)
{
    // The address and key are set before restore, whose background refresh goes out over this
    // transport.
    m_transport->setService(std::move(url), std::move(publishableKey));
    co_await m_session->restore();
}

const QUrl &BackendClient::url() const
{
    return m_transport->url();
}

milliseconds BackendClient::defaultLimit() const
{
    return m_transport->defaultLimit();
}

void BackendClient::setDefaultLimit(milliseconds limit)
{
    // The limit is kept on the shared transport, so the data and storage parts use the new value
    // too.
    m_transport->setDefaultLimit(limit);
}

// ---- authentication ----

QCoro::Task<AuthSession> BackendClient::signInWithPassword(QString email, QString password)
{
    // These calls return the part's task instead of awaiting it, so no extra coroutine frame is
    // made and the part's result or exception reaches the caller unchanged.
    return m_session->signInWithPassword(std::move(email), std::move(password));
}

QCoro::Task<std::optional<AuthSession>> BackendClient::signUp(QString email, QString password,
                                                              QJsonObject userMetadata)
{
    return m_session->signUp(std::move(email), std::move(password), std::move(userMetadata));
}

QCoro::Task<> BackendClient::resetPasswordForEmail(QString email)
{
    return m_session->resetPasswordForEmail(std::move(email));
}

QCoro::Task<> BackendClient::signOut()
{
    return m_session->signOut();
}

QCoro::Task<> BackendClient::refreshSession()
{
    return m_session->refreshSession();
}

const std::optional<AuthSession> &BackendClient::currentSession() const
{
    // A reference into the session part, which changes along with the session; copy the value to
    // keep it across an await.
    return m_session->current();
}

std::optional<AuthUser> BackendClient::currentUser() const
{
    // The user is copied out, so the result stays valid when the session later changes.
    const std::optional<AuthSession> &session = m_session->current();
    if (!session)
        return std::nullopt;
    return session->user;
}

const std::optional<AuthStateEvent> &BackendClient::latestAuthEvent() const
{
    return m_session->latestEvent();
}

QMetaObject::Connection BackendClient::subscribeAuthState(QObject *context,
                                                          std::function<void(const AuthStateEvent &)> listener)
{
    // The connection exists before the latest event is replayed, so no change announced from then
    // on can fall between the two.
    const QMetaObject::Connection connection = connect(this, &BackendClient::authStateChanged, context, listener);
    if (const std::optional<AuthStateEvent> &latest = m_session->latestEvent()) {
        // Copied first because the listener may cause a new event, which would replace what the
        // reference points to while the listener still reads it.
        const AuthStateEvent event = *latest;
        listener(event);
    }
    return connection;
}

// ---- data ----

QCoro::Task<QJsonArray> BackendClient::select(RestQuery query)
{
    return m_data->select(std::move(query));
}

QCoro::Task<QJsonArray> BackendClient::selectAll(RestQuery query)
{
    return m_data->selectAll(std::move(query));
}

QCoro::Task<std::optional<QJsonObject>> BackendClient::maybeSingle(RestQuery query)
{
    return m_data->maybeSingle(std::move(query));
}

QCoro::Task<QJsonObject> BackendClient::single(RestQuery query)
{
    return m_data->single(std::move(query));
}

QCoro::Task<QJsonArray> BackendClient::insert(RestQuery target, QJsonValue rows)
{
    return m_data->insert(std::move(target), std::move(rows));
}

QCoro::Task<QJsonArray> BackendClient::upsert(RestQuery target, QJsonValue rows, QStringList onConflict)
{
    return m_data->upsert(std::move(target), std::move(rows), std::move(onConflict));
}

QCoro::Task<QJsonArray> BackendClient::update(RestQuery target, QJsonObject values)
{
    return m_data->update(std::move(target), std::move(values));
}

QCoro::Task<QJsonArray> BackendClient::deleteRows(RestQuery target)
{
    return m_data->deleteRows(std::move(target));
}

QCoro::Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject parameters, std::optional<milliseconds> limit)
{
    return m_data->rpc(std::move(name), std::move(parameters), limit);
}

QCoro::Task<QByteArray> BackendClient::rpcRaw(QString name, QJsonObject parameters, std::optional<milliseconds> limit)
{
    return m_data->rpcRaw(std::move(name), std::move(parameters), limit);
}

QJsonValue BackendClient::decodeRpcAnswer(const QByteArray &rawAnswer)
{
    // Passes 200 as the status, so the text is judged as the body of a successful answer.
    return BackendReply::parseJson(200, rawAnswer);
}

QCoro::Task<QJsonValue> BackendClient::invokeFunction(QString name, QJsonObject body, std::optional<milliseconds> limit)
{
    return m_data->invokeFunction(std::move(name), std::move(body), limit);
}

// ---- files ----

QCoro::Task<QString> BackendClient::uploadObject(QString bucket, QString path, QByteArray bytes,
                                                 StorageUploadOptions options)
{
    return m_storage->uploadObject(std::move(bucket), std::move(path), std::move(bytes), std::move(options));
}

QCoro::Task<> BackendClient::removeObjects(QString bucket, QStringList paths)
{
    return m_storage->removeObjects(std::move(bucket), std::move(paths));
}

QUrl BackendClient::publicObjectUrl(const QString &bucket, const QString &path) const
{
    return m_storage->publicObjectUrl(bucket, path);
}

QCoro::Task<int> BackendClient::probeAuthSettings(milliseconds connectLimit, milliseconds headersLimit)
{
    return m_storage->probeAuthSettings(connectLimit, headersLimit);
}

QCoro::Task<DownloadResult> BackendClient::boundedDownload(QUrl url, DownloadLimits limits, DownloadProgress progress,
                                                           QIODevice *sink)
{
    return m_storage->boundedDownload(std::move(url), std::move(limits), std::move(progress), sink);
}
