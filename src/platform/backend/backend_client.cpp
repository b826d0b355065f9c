#include "platform/backend/backend_client.h"

#include "platform/backend/backend_errors.h"
#include "platform/async/delete_later.h"
#include "platform/async/detach.h"
#include "platform/async/pending_operation.h"
#include "platform/errors/app_error.h"
#include "platform/secure_store/secure_store.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QIODevice>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString sessionStoreKey = u"backend_session"_s;
// Revoking the session on the server must not keep a teacher waiting at sign-out.
constexpr milliseconds signOutLimit{std::chrono::seconds(5)};
constexpr qint64 maxRefreshMarginMs = 60'000;
// Rows asked for per page of selectAll(): the hosted service's default cap.
constexpr int selectAllPageSize = 1000;

using ReplyHandle = DeleteLaterPointer<QNetworkReply>;

// What the signal handlers of one reply learn; shared with them because they may outlive the awaiting frame.
struct ReplyWatch {
    bool expired = false;
    milliseconds expiredLimit{};
    bool headersReceived = false;
    int status = 0;
    std::optional<qint64> expectedBytes;
    qint64 receivedBytes = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    QByteArray body;
};

void abortLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// A total deadline, not a stall timeout: the timer abandons the reply however slowly bytes keep arriving. It lives
// with the reply, so it may still fire after the awaiting frame is gone without touching it.
QTimer *armDeadline(QNetworkReply *reply, milliseconds limit, const std::shared_ptr<ReplyWatch> &watch)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timer, watch] {
        watch->expired = true;
        watch->expiredLimit = std::chrono::duration_cast<milliseconds>(timer->intervalAsDuration());
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(limit);
    return timer;
}

NetworkError::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return NetworkError::Kind::connectionRefused;
    case QNetworkReply::HostNotFoundError:
        return NetworkError::Kind::hostNotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkError::Kind::tls;
    default:
        return NetworkError::Kind::other;
    }
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Throws when the exchange itself failed. HTTP error statuses are not failures here: callers read them.
void checkTransport(const QNetworkReply &reply, const ReplyWatch &watch)
{
    if (watch.expired)
        throw TimeoutError(watch.expiredLimit);
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return;
    // Codes below 200 are connection, TLS and proxy failures; the others report an HTTP status we read ourselves.
    if (error < QNetworkReply::ContentAccessDenied || statusOf(reply) == 0)
        throw NetworkError(kindOf(error), reply.errorString());
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

QJsonValue parseJson(int status, const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrapped in a list because QJsonDocument reads no scalar at the top level.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw BackendError(status, QString(), u"The service answered with unreadable JSON"_s);
    return document.array().first();
}

QByteArray jsonText(const QJsonValue &rows)
{
    const QJsonDocument document = rows.isArray() ? QJsonDocument(rows.toArray()) : QJsonDocument(rows.toObject());
    return document.toJson(QJsonDocument::Compact);
}

QString normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

QJsonObject credentialsBody(const QString &email, const QString &password)
{
    QJsonObject body;
    body.insert(u"email"_s, normalizedEmail(email));
    body.insert(u"password"_s, password);
    return body;
}

QByteArray encodedPath(const QString &path)
{
    QList<QByteArray> segments;
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts)
        segments.append(QUrl::toPercentEncoding(part));
    return segments.join('/');
}

// The service's word that the refresh token is no good (invalid, revoked, already used): 4xx, except for the
// statuses that only say "not now".
bool refusesRefresh(const AuthError &error)
{
    return error.status() >= 400 && error.status() < 500 && error.status() != 408 && error.status() != 429;
}

AuthError missingSessionInAnswer(int status)
{
    return AuthError(status, u"unexpected_response"_s, u"The authentication service answered without a session"_s);
}

qint64 refreshMarginMs(const AuthSession &session)
{
    return std::min(maxRefreshMarginMs, std::max<qint64>(session.expiresIn, 0) * 1000 / 5);
}

} // namespace

BackendClient::BackendClient(SecureStore &secureStore, QObject *parent)
    : QObject(parent)
    , m_secureStore(secureStore)
    , m_network(this)
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { detach(this, refreshInBackground()); });
}

BackendClient::~BackendClient()
{
    // Callers waiting for a refresh or a session write must not wait for a client that is gone.
    if (m_refresh)
        m_refresh->abandon();
    if (m_storeWrite)
        m_storeWrite->abandon();
}

QCoro::Task<> BackendClient::open(QUrl url, QString publishableKey)
{
    QByteArray base = url.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    m_url = QUrl::fromEncoded(base, QUrl::StrictMode);
    m_publishableKey = std::move(publishableKey);

    const QPointer<BackendClient> self(this);
    std::optional<QString> stored;
    QString failure;
    try {
        stored = co_await m_secureStore.read(sessionStoreKey);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        Q_EMIT sessionStoreFailed(failure);

    m_session = stored ? AuthSession::fromStoredText(*stored) : std::nullopt;
    ++m_sessionGeneration;
    announce(AuthChangeEvent::initialSession);
    if (m_session)
        detach(this, refreshInBackground());
}

std::optional<AuthUser> BackendClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

QMetaObject::Connection BackendClient::subscribeAuthState(QObject *context,
                                                          std::function<void(const AuthStateEvent &)> listener)
{
    const QMetaObject::Connection connection = connect(this, &BackendClient::authStateChanged, context, listener);
    if (m_latestEvent) {
        const AuthStateEvent latest = *m_latestEvent;
        listener(latest);
    }
    return connection;
}

// ---- authentication ----

QCoro::Task<AuthSession> BackendClient::signInWithPassword(QString email, QString password)
{
    const QJsonObject body = credentialsBody(email, password);
    const QJsonValue answer = co_await sendAuth("POST", u"token"_s, "grant_type=password", body, std::nullopt,
                                                m_defaultLimit);
    const std::optional<AuthSession> session =
        AuthSession::fromResponse(answer.toObject(), QDateTime::currentDateTimeUtc());
    if (!session)
        throw missingSessionInAnswer(200);
    co_await adoptSession(*session, AuthChangeEvent::signedIn);
    co_return *session;
}

QCoro::Task<std::optional<AuthSession>> BackendClient::signUp(QString email, QString password,
                                                              QJsonObject userMetadata)
{
    QJsonObject body = credentialsBody(email, password);
    body.insert(u"data"_s, userMetadata);
    const QJsonValue answer = co_await sendAuth("POST", u"signup"_s, {}, body, std::nullopt, m_defaultLimit);
    const std::optional<AuthSession> session =
        AuthSession::fromResponse(answer.toObject(), QDateTime::currentDateTimeUtc());
    if (session)
        co_await adoptSession(*session, AuthChangeEvent::signedIn);
    co_return session;
}

QCoro::Task<> BackendClient::resetPasswordForEmail(QString email)
{
    QJsonObject body;
    body.insert(u"email"_s, normalizedEmail(email));
    co_await sendAuth("POST", u"recover"_s, {}, body, std::nullopt, m_defaultLimit);
}

QCoro::Task<> BackendClient::signOut()
{
    const std::optional<AuthSession> previous = m_session;
    const QPointer<BackendClient> self(this);
    co_await dropSession();
    if (!self || !previous)
        co_return;
    try {
        co_await sendAuth("POST", u"logout"_s, {}, {}, previous->accessToken, signOutLimit);
    } catch (const std::exception &) {
        // Best effort: this machine is signed out already, and the server's tokens run out on their own.
    }
}

QCoro::Task<> BackendClient::refreshSession()
{
    if (m_refresh) {
        co_await PendingOperation::wait(m_refresh);
        co_return;
    }

    const auto refresh = std::make_shared<PendingOperation>();
    m_refresh = refresh;
    const QPointer<BackendClient> self(this);
    std::exception_ptr failure;
    try {
        co_await performRefresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        m_refresh.reset();
    refresh->finish(failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> BackendClient::performRefresh()
{
    if (!m_session)
        throw AuthError(401, u"session_not_found"_s, u"Auth session missing!"_s);

    const QPointer<BackendClient> self(this);
    const quint64 generation = m_sessionGeneration;
    QJsonObject body;
    body.insert(u"refresh_token"_s, m_session->refreshToken);
    std::optional<AuthSession> renewed;
    std::exception_ptr failure;
    bool refused = false;
    try {
        const QJsonValue answer = co_await sendAuth("POST", u"token"_s, "grant_type=refresh_token", body,
                                                    std::nullopt, m_defaultLimit);
        renewed = AuthSession::fromResponse(answer.toObject(), QDateTime::currentDateTimeUtc());
        if (!renewed)
            throw missingSessionInAnswer(200);
    } catch (const AuthError &error) {
        refused = refusesRefresh(error);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }

    if (!self || generation != m_sessionGeneration) {
        // Signed out, or signed in anew, while this refresh ran: its answer belongs to a session that is gone.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure) {
        // A network failure keeps the session: the teacher stays signed in offline.
        if (refused)
            co_await dropSession();
        std::rethrow_exception(failure);
    }
    co_await adoptSession(std::move(*renewed), AuthChangeEvent::tokenRefreshed);
}

QCoro::Task<> BackendClient::refreshInBackground()
{
    try {
        co_await refreshSession();
    } catch (const std::exception &) {
        // A refused refresh has signed out already; after a network failure the session stays, and the next request
        // that needs a fresh token refreshes again.
    }
}

QCoro::Task<> BackendClient::adoptSession(AuthSession session, AuthChangeEvent event)
{
    m_session = std::move(session);
    ++m_sessionGeneration;
    scheduleRefresh();
    announce(event);
    co_await storeSession();
}

QCoro::Task<> BackendClient::dropSession()
{
    m_session.reset();
    ++m_sessionGeneration;
    m_refreshTimer.stop();
    announce(AuthChangeEvent::signedOut);
    co_await storeSession();
}

// Brings the secure store in line with the current session. Writes never overlap: a caller that arrives while one
// runs marks the store dirty and waits, and the running loop writes the newest state before it ends.
QCoro::Task<> BackendClient::storeSession()
{
    m_storeDirty = true;
    if (m_storeWrite) {
        co_await PendingOperation::wait(m_storeWrite);
        co_return;
    }

    const auto write = std::make_shared<PendingOperation>();
    m_storeWrite = write;
    const QPointer<BackendClient> self(this);
    while (m_storeDirty) {
        m_storeDirty = false;
        const std::optional<QString> text =
            m_session ? std::optional<QString>(m_session->toStoredText()) : std::nullopt;
        QString failure;
        try {
            if (text)
                co_await m_secureStore.write(sessionStoreKey, *text);
            else
                co_await m_secureStore.remove(sessionStoreKey);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self) {
            write->finish();
            co_return;
        }
        if (!failure.isEmpty())
            Q_EMIT sessionStoreFailed(failure);
    }
    m_storeWrite.reset();
    write->finish();
}

void BackendClient::announce(AuthChangeEvent event)
{
    m_latestEvent = AuthStateEvent{event, m_session};
    const AuthStateEvent current = *m_latestEvent;
    Q_EMIT authStateChanged(current);
}

void BackendClient::scheduleRefresh()
{
    m_refreshTimer.stop();
    if (!m_session)
        return;
    const qint64 untilExpiry = QDateTime::currentDateTimeUtc().msecsTo(m_session->expiresAt);
    const qint64 delay = std::clamp<qint64>(untilExpiry - refreshMarginMs(*m_session), 0,
                                            std::numeric_limits<int>::max());
    m_refreshTimer.start(milliseconds(delay));
}

bool BackendClient::needsRefresh() const
{
    return m_session
        && QDateTime::currentDateTimeUtc().msecsTo(m_session->expiresAt) <= refreshMarginMs(*m_session);
}

QCoro::Task<QString> BackendClient::bearerToken()
{
    if (needsRefresh()) {
        try {
            co_await refreshSession();
        } catch (const NetworkError &) {
            // The request itself will meet the same failure and report it.
        } catch (const TimeoutError &) {
        }
    }
    // A named copy: QCoro 0.8 moves from any non-const lvalue handed to co_return, members included.
    const QString token = m_session ? m_session->accessToken : m_publishableKey;
    co_return token;
}

// ---- tables ----

QCoro::Task<QJsonArray> BackendClient::select(RestQuery query)
{
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    co_return rows;
}

QCoro::Task<QJsonArray> BackendClient::selectAll(RestQuery query)
{
    if (!query.hasOrder())
        query.order(u"created_at"_s, true).order(u"id"_s, true);
    QJsonArray rows;
    while (true) {
        RestQuery page = query;
        page.range(int(rows.size()), int(rows.size()) + selectAllPageSize - 1);
        const QJsonArray pageRows = co_await sendTable("GET", std::move(page), {}, {});
        if (pageRows.isEmpty())
            break;
        for (const QJsonValue &row : pageRows)
            rows.append(row);
    }
    co_return rows;
}

QCoro::Task<std::optional<QJsonObject>> BackendClient::maybeSingle(RestQuery query)
{
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    if (rows.isEmpty())
        co_return std::nullopt;
    if (rows.size() > 1) {
        throw BackendError(406, u"PGRST116"_s, u"JSON object requested, multiple (or no) rows returned"_s,
                           u"The result contains %1 rows"_s.arg(rows.size()));
    }
    co_return rows.first().toObject();
}

QCoro::Task<QJsonObject> BackendClient::single(RestQuery query)
{
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    if (rows.size() != 1) {
        throw BackendError(406, u"PGRST116"_s, u"JSON object requested, multiple (or no) rows returned"_s,
                           u"The result contains %1 rows"_s.arg(rows.size()));
    }
    co_return rows.first().toObject();
}

QCoro::Task<QJsonArray> BackendClient::insert(RestQuery target, QJsonValue rows)
{
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    const QByteArray body = jsonText(rows);
    const QJsonArray written = co_await sendTable("POST", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendClient::upsert(RestQuery target, QJsonValue rows, QStringList onConflict)
{
    QByteArray prefer = "resolution=merge-duplicates,";
    prefer += target.hasSelect() ? "return=representation" : "return=minimal";
    if (!onConflict.isEmpty())
        target.onConflict(onConflict.join(u','));
    const QByteArray body = jsonText(rows);
    const QJsonArray written = co_await sendTable("POST", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendClient::update(RestQuery target, QJsonObject values)
{
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    const QByteArray body = QJsonDocument(values).toJson(QJsonDocument::Compact);
    const QJsonArray written = co_await sendTable("PATCH", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendClient::deleteRows(RestQuery target)
{
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    const QJsonArray deleted = co_await sendTable("DELETE", std::move(target), {}, prefer);
    co_return deleted;
}

QCoro::Task<QJsonArray> BackendClient::sendTable(QByteArray verb, RestQuery query, QByteArray body, QByteArray prefer)
{
    QByteArray path = "/rest/v1/" + QUrl::toPercentEncoding(query.table());
    const QByteArray parameters = query.encodedQuery();
    if (!parameters.isEmpty())
        path += '?' + parameters;

    Headers headers;
    headers.emplace_back("Accept", "application/json");
    if (!body.isEmpty())
        headers.emplace_back("Content-Type", "application/json");
    if (!prefer.isEmpty())
        headers.emplace_back("Prefer", prefer);

    const Response response = co_await sendService(verb, path, body, headers, limitOr(query.limitOfTime()));
    if (!isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    const QJsonValue value = parseJson(response.status, response.body);
    if (value.isArray())
        co_return value.toArray();
    QJsonArray rows;
    if (value.isObject())
        rows.append(value);
    co_return rows;
}

// ---- remote procedures ----

QCoro::Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject parameters,
                                           std::optional<milliseconds> limit)
{
    const QByteArray raw = co_await rpcRaw(std::move(name), std::move(parameters), limit);
    co_return parseJson(200, raw);
}

QCoro::Task<QByteArray> BackendClient::rpcRaw(QString name, QJsonObject parameters,
                                              std::optional<milliseconds> limit)
{
    const QByteArray path = "/rest/v1/rpc/" + QUrl::toPercentEncoding(name);
    const QByteArray body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
    Headers headers;
    headers.emplace_back("Accept", "application/json");
    headers.emplace_back("Content-Type", "application/json");
    const Response response = co_await sendService("POST", path, body, headers, limitOr(limit));
    if (!isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    co_return response.body;
}

// ---- storage ----

QCoro::Task<QString> BackendClient::uploadObject(QString bucket, QString path, QByteArray bytes,
                                                 StorageUploadOptions options)
{
    const QByteArray target = "/storage/v1/object/" + QUrl::toPercentEncoding(bucket) + '/' + encodedPath(path);
    Headers headers;
    headers.emplace_back("Content-Type", options.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                       : options.contentType.toUtf8());
    headers.emplace_back("x-upsert", options.upsert ? "true" : "false");
    if (!options.cacheControl.isEmpty())
        headers.emplace_back("Cache-Control", "max-age=" + options.cacheControl.toUtf8());

    const Response response = co_await sendService("POST", target, bytes, headers, limitOr(options.timeLimit));
    if (!isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    const QJsonObject answer = parseJson(response.status, response.body).toObject();
    const QString key = answer.value(u"Key").toString();
    co_return key.isEmpty() ? bucket + u'/' + path : key;
}

QCoro::Task<> BackendClient::removeObjects(QString bucket, QStringList paths)
{
    const QByteArray target = "/storage/v1/object/" + QUrl::toPercentEncoding(bucket);
    QJsonObject body;
    body.insert(u"prefixes"_s, QJsonArray::fromStringList(paths));
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    Headers headers;
    headers.emplace_back("Content-Type", "application/json");
    const Response response = co_await sendService("DELETE", target, payload, headers, m_defaultLimit);
    if (!isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
}

QUrl BackendClient::publicObjectUrl(const QString &bucket, const QString &path) const
{
    return QUrl::fromEncoded(m_url.toEncoded() + "/storage/v1/object/public/" + QUrl::toPercentEncoding(bucket) + '/'
                                 + encodedPath(path),
                             QUrl::StrictMode);
}

// ---- edge functions ----

QCoro::Task<QJsonValue> BackendClient::invokeFunction(QString name, QJsonObject body,
                                                      std::optional<milliseconds> limit)
{
    const QByteArray path = "/functions/v1/" + QUrl::toPercentEncoding(name);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    Headers headers;
    headers.emplace_back("Content-Type", "application/json");
    const Response response = co_await sendService("POST", path, payload, headers, limitOr(limit));
    if (!isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    if (response.contentType.contains("json"))
        co_return parseJson(response.status, response.body);
    if (response.body.isEmpty())
        co_return QJsonValue(QJsonValue::Null);
    co_return QJsonValue(QString::fromUtf8(response.body));
}

// ---- raw access ----

QCoro::Task<int> BackendClient::probeAuthSettings(milliseconds connectLimit, milliseconds headersLimit)
{
    QNetworkRequest request(QUrl::fromEncoded(m_url.toEncoded() + "/auth/v1/settings", QUrl::StrictMode));
    request.setRawHeader("apikey", m_publishableKey.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const ReplyHandle reply(m_network.get(request));
    const auto watch = std::make_shared<ReplyWatch>();
    QTimer *phase = armDeadline(reply.get(), connectLimit, watch);
    connect(reply.get(), &QNetworkReply::requestSent, phase, [phase, headersLimit] { phase->start(headersLimit); });
    QNetworkReply *const watched = reply.get();
    connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, phase, watch] {
        const QVariant status = watched->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (watch->headersReceived || !status.isValid())
            return;
        watch->headersReceived = true;
        watch->status = status.toInt();
        phase->stop();
        abortLater(watched); // the body is not wanted: a server that trickles it cannot hold the probe
    });

    co_await reply.get();
    if (watch->headersReceived)
        co_return watch->status;
    checkTransport(*reply, *watch);
    const int status = statusOf(*reply);
    if (status == 0)
        throw NetworkError(NetworkError::Kind::other, reply->errorString());
    co_return status;
}

QCoro::Task<DownloadResult> BackendClient::boundedDownload(QUrl url, DownloadLimits limits,
                                                           DownloadProgress progress, QIODevice *sink)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    const ReplyHandle reply(m_network.get(request));
    QNetworkReply *const watched = reply.get();
    const auto watch = std::make_shared<ReplyWatch>();
    QTimer *phase = armDeadline(watched, limits.connectLimit, watch);
    armDeadline(watched, limits.totalLimit, watch);
    const milliseconds headersLimit = limits.headersLimit;
    const qint64 maxBytes = limits.maxBytes;

    connect(watched, &QNetworkReply::requestSent, phase, [phase, headersLimit] { phase->start(headersLimit); });
    connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, phase, watch, maxBytes] {
        if (watch->headersReceived)
            return;
        watch->headersReceived = true;
        phase->stop();
        bool known = false;
        const qint64 length = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > 0)
            watch->expectedBytes = length;
        if (known && length > maxBytes) {
            watch->tooLarge = true;
            abortLater(watched);
        }
    });
    const auto consume = [watched, watch, maxBytes, progress, sink] {
        if (watch->tooLarge || watch->sinkFailed)
            return;
        const QByteArray piece = watched->readAll();
        if (piece.isEmpty())
            return;
        watch->receivedBytes += piece.size();
        if (watch->receivedBytes > maxBytes) {
            watch->tooLarge = true;
            abortLater(watched);
            return;
        }
        if (sink) {
            if (sink->write(piece) != piece.size()) {
                watch->sinkFailed = true;
                abortLater(watched);
                return;
            }
        } else {
            watch->body.append(piece);
        }
        if (progress)
            progress(watch->receivedBytes, watch->expectedBytes);
    };
    connect(watched, &QNetworkReply::readyRead, watched, consume);

    co_await reply.get();
    if (!watch->expired && reply->error() == QNetworkReply::NoError)
        consume();
    if (watch->tooLarge)
        throw ResponseTooLargeError(maxBytes);
    checkTransport(*reply, *watch);
    if (watch->sinkFailed)
        throw AppError(u"تعذر كتابة الملف المنزّل: %1"_s.arg(sink->errorString()));

    DownloadResult result;
    result.status = statusOf(*reply);
    result.body = std::move(watch->body);
    co_return result;
}

// ---- transport ----

QNetworkRequest BackendClient::serviceRequest(const QByteArray &pathAndQuery) const
{
    QNetworkRequest request(QUrl::fromEncoded(m_url.toEncoded() + pathAndQuery, QUrl::StrictMode));
    request.setRawHeader("apikey", m_publishableKey.toUtf8());
    return request;
}

milliseconds BackendClient::limitOr(std::optional<milliseconds> limit) const
{
    return limit.value_or(m_defaultLimit);
}

QCoro::Task<QJsonValue> BackendClient::sendAuth(QByteArray verb, QString path, QByteArray query, QJsonObject body,
                                                std::optional<QString> bearer, milliseconds limit)
{
    QByteArray target = "/auth/v1/" + path.toUtf8();
    if (!query.isEmpty())
        target += '?' + query;
    QNetworkRequest request = serviceRequest(target);
    request.setRawHeader("Authorization", "Bearer " + bearer.value_or(m_publishableKey).toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);

    const Response response = co_await transmit(std::move(request), verb, payload, limit);
    if (!isSuccess(response.status))
        throw AuthError::fromResponse(response.status, response.body);
    co_return parseJson(response.status, response.body);
}

QCoro::Task<BackendClient::Response> BackendClient::sendService(QByteArray verb, QByteArray pathAndQuery,
                                                                QByteArray body,
                                                                Headers headers,
                                                                milliseconds limit)
{
    const QString bearer = co_await bearerToken();
    QNetworkRequest request = serviceRequest(pathAndQuery);
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    const Response response = co_await transmit(std::move(request), verb, body, limit);
    co_return response;
}

QCoro::Task<BackendClient::Response> BackendClient::transmit(QNetworkRequest request, QByteArray verb,
                                                             QByteArray body, milliseconds limit)
{
    const ReplyHandle reply(m_network.sendCustomRequest(request, verb, body));
    const auto watch = std::make_shared<ReplyWatch>();
    armDeadline(reply.get(), limit, watch);
    co_await reply.get();
    checkTransport(*reply, *watch);

    Response response;
    response.status = statusOf(*reply);
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
    co_return response;
}

#include "moc_backend_client.cpp"
