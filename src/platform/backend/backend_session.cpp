/*
 * Keeps the signed-in session of the authentication service: it restores the session from the
 * secure store, signs in, up and out, refreshes the tokens before they expire, and signs every
 * other service request with the current access token. Each change of session goes through
 * adoptSession or dropSession, which supersede m_sessionChanges so a refresh started for an older
 * session discards its answer, then announce the change and write the new state to the secure
 * store. refreshSession and storeSession each allow one run at a time, and later callers await the
 * running PendingOperation. sendService calls bearerToken first, which refreshes the session when
 * it is near expiry.
 */
#include "platform/backend/backend_session.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/pending_operation.h"
#include "platform/backend/backend_errors.h"
#include "platform/secure_store/secure_store.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString sessionStoreKey = u"backend_session"_s;
// Revoking the session on the server must not keep a teacher waiting at sign-out.
constexpr milliseconds signOutLimit{std::chrono::seconds(5)};
// Upper bound on how early before expiry a refresh starts.
constexpr qint64 maxRefreshMarginMs = 60'000;

QString normalizedEmail(const QString &email)
{
    // Trims and lowercases, so the same account is named the same way however it was typed.
    return email.trimmed().toLower();
}

QJsonObject credentialsBody(const QString &email, const QString &password)
{
    QJsonObject body;
    body.insert(u"email"_s, normalizedEmail(email));
    body.insert(u"password"_s, password);
    return body;
}

// The service's word that the refresh token is no good (invalid, revoked, already used): 4xx, except for the
// statuses that only say "not now".
bool refusesRefresh(const AuthError &error)
{
    // 400 and 401 give true and drop the session; 408, 429 and any 5xx give false and keep it.
    return error.status() >= 400 && error.status() < 500 && error.status() != 408 && error.status() != 429;
}

AuthError missingSessionInAnswer(int status)
{
    // Used when a successful answer holds no session, hence the status 200 at the call sites.
    return AuthError(status, u"unexpected_response"_s, u"The authentication service answered without a session"_s);
}

qint64 refreshMarginMs(const AuthSession &session)
{
    // One fifth of the token's lifetime, capped at 60 s: 3600 s gives 720000 ms, capped to 60000;
    // 100 s gives 20000; a negative lifetime gives 0.
    return std::min(maxRefreshMarginMs, std::max<qint64>(session.expiresIn, 0) * 1000 / 5);
}

// The store's failure as the signal reports it: the error's own text.
QString storeFailure(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

BackendSession::BackendSession(BackendTransport &transport, SecureStore &secureStore, Clock clock, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_secureStore(secureStore)
    , m_clock(std::move(clock))
{
    // Started again by scheduleRefresh each time a session is adopted.
    m_refreshTimer.setSingleShot(true);
    // The refresh runs unawaited and tied to this object; refreshInBackground swallows its errors.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { detach(this, refreshInBackground()); });
}

BackendSession::~BackendSession()
{
    // Callers waiting for a refresh or a session write must not wait for a client that is gone.
    if (m_refresh)
        m_refresh->abandon();
    if (m_storeWrite)
        m_storeWrite->abandon();
}

QCoro::Task<> BackendSession::restore()
{
    // If this object is destroyed during the read, the coroutine stops before touching any member.
    const FlowGuard guard(this);
    std::optional<QString> stored;
    QString failure;
    try {
        stored = co_await m_secureStore.read(sessionStoreKey);
    } catch (const std::exception &error) {
        failure = storeFailure(error);
    }
    if (!guard.alive())
        co_return;
    // A failed read is reported and then treated like an empty store: the teacher starts signed
    // out.
    if (!failure.isEmpty())
        Q_EMIT sessionStoreFailed(failure);

    // Stored text that cannot be read back gives nullopt, which also counts as signed out.
    m_session = stored ? AuthSession::fromStoredText(*stored) : std::nullopt;
    // Supersedes any refresh already running, so its answer cannot replace the restored state.
    m_sessionChanges.supersede();
    announce(AuthChangeEvent::initialSession);
    if (m_session)
        detach(this, refreshInBackground());
}

QCoro::Task<AuthSession> BackendSession::signInWithPassword(QString email, QString password)
{
    const QJsonObject body = credentialsBody(email, password);
    // With no bearer given, sendAuth sends the publishable key.
    const QJsonValue answer = co_await sendAuth("POST", u"token"_s, "grant_type=password", body, std::nullopt,
                                                m_transport.defaultLimit());
    const std::optional<AuthSession> session = AuthSession::fromResponse(answer.toObject(),
                                                                         nowUtc());
    if (!session)
        throw missingSessionInAnswer(200);
    // The session is adopted, announced and written to the store before the caller gets it.
    co_await adoptSession(*session, AuthChangeEvent::signedIn);
    co_return *session;
}

QCoro::Task<std::optional<AuthSession>> BackendSession::signUp(QString email, QString password,
                                                               QJsonObject userMetadata)
{
    QJsonObject body = credentialsBody(email, password);
    body.insert(u"data"_s, userMetadata);
    const QJsonValue answer = co_await sendAuth("POST", u"signup"_s, {}, body, std::nullopt,
                                                m_transport.defaultLimit());
    const std::optional<AuthSession> session = AuthSession::fromResponse(answer.toObject(),
                                                                         nowUtc());
    // An answer without a session leaves the current state unchanged and gives the caller nullopt.
    if (session)
        co_await adoptSession(*session, AuthChangeEvent::signedIn);
    co_return session;
}

QCoro::Task<> BackendSession::resetPasswordForEmail(QString email)
{
    QJsonObject body;
    body.insert(u"email"_s, normalizedEmail(email));
    // The answer is discarded; only a failed status matters, and it throws AuthError.
    co_await sendAuth("POST", u"recover"_s, {}, body, std::nullopt, m_transport.defaultLimit());
}

QCoro::Task<> BackendSession::signOut()
{
    // Copied before dropSession clears m_session, because the old access token is what authorizes
    // the logout call.
    const std::optional<AuthSession> previous = m_session;
    const FlowGuard guard(this);
    // The local sign-out happens first, so it stands even if the server call fails or uses all of
    // its five seconds.
    co_await dropSession();
    if (!guard.alive() || !previous)
        co_return;
    try {
        co_await sendAuth("POST", u"logout"_s, {}, {}, previous->accessToken, signOutLimit);
    } catch (const std::exception &) {
        // Best effort: this machine is signed out already, and the server's tokens run out on their own.
    }
}

QCoro::Task<> BackendSession::refreshSession()
{
    // A second caller waits for the refresh already running instead of sending another refresh
    // token.
    if (m_refresh) {
        co_await PendingOperation::wait(m_refresh);
        co_return;
    }

    const auto refresh = std::make_shared<PendingOperation>();
    m_refresh = refresh;
    const FlowGuard guard(this);
    std::exception_ptr failure;
    try {
        co_await performRefresh();
    } catch (...) {
        failure = std::current_exception();
    }
    // Members are touched only if this object still exists; the local shared pointer keeps the
    // operation alive so waiters can still be released.
    if (guard.alive())
        m_refresh.reset();
    // The waiters are released with the same outcome before the failure is rethrown here.
    refresh->finish(failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> BackendSession::performRefresh()
{
    if (!m_session)
        throw AuthError(401, u"session_not_found"_s, u"Auth session missing!"_s);

    // A different session (or none) becoming current meanwhile overtakes this refresh.
    const FlowGuard guard(this, m_sessionChanges.current());
    QJsonObject body;
    // The token is read before the first await, since m_session may change while the request runs.
    body.insert(u"refresh_token"_s, m_session->refreshToken);
    std::optional<AuthSession> renewed;
    std::exception_ptr failure;
    bool refused = false;
    try {
        const QJsonValue answer = co_await sendAuth("POST", u"token"_s, "grant_type=refresh_token", body, std::nullopt,
                                                    m_transport.defaultLimit());
        renewed = AuthSession::fromResponse(answer.toObject(), nowUtc());
        if (!renewed)
            throw missingSessionInAnswer(200);
    } catch (const AuthError &error) {
        // Only the authentication service's own refusals can drop the session; network and timeout
        // errors go to the generic catch.
        refused = refusesRefresh(error);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }

    if (!guard.alive()) {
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
    // Adopting the renewed session also reschedules the timer for the new expiry.
    co_await adoptSession(std::move(*renewed), AuthChangeEvent::tokenRefreshed);
}

QCoro::Task<> BackendSession::refreshInBackground()
{
    try {
        co_await refreshSession();
    } catch (const std::exception &) {
        // A refused refresh has signed out already; after a network failure the session stays, and the next request
        // that needs a fresh token refreshes again.
    }
}

// The generation is superseded before the announcement, and listeners hear of the change before
// the slower store write finishes.
QCoro::Task<> BackendSession::adoptSession(AuthSession session, AuthChangeEvent event)
{
    m_session = std::move(session);
    m_sessionChanges.supersede();
    scheduleRefresh();
    announce(event);
    co_await storeSession();
}

QCoro::Task<> BackendSession::dropSession()
{
    m_session.reset();
    m_sessionChanges.supersede();
    m_refreshTimer.stop();
    announce(AuthChangeEvent::signedOut);
    co_await storeSession();
}

// Brings the secure store in line with the current session. Writes never overlap: a caller that arrives while one
// runs marks the store dirty and waits, and the running loop writes the newest state before it ends.
QCoro::Task<> BackendSession::storeSession()
{
    // The dirty flag is set before the check, so a write already running picks up this change even
    // when this caller only waits.
    m_storeDirty = true;
    if (m_storeWrite) {
        co_await PendingOperation::wait(m_storeWrite);
        co_return;
    }

    const auto write = std::make_shared<PendingOperation>();
    m_storeWrite = write;
    const FlowGuard guard(this);
    // If a sign-out arrives while a sign-in write runs, it marks the store dirty and waits, and
    // the loop then makes a second pass that removes the key.
    while (m_storeDirty) {
        m_storeDirty = false;
        // m_session is read on every pass, so the last write always reflects the newest state.
        const std::optional<QString> text = m_session ? std::optional<QString>(m_session->toStoredText())
                                                      : std::nullopt;
        QString failure;
        try {
            if (text)
                co_await m_secureStore.write(sessionStoreKey, *text);
            else
                co_await m_secureStore.remove(sessionStoreKey);
        } catch (const std::exception &error) {
            failure = storeFailure(error);
        }
        // If this object is destroyed, the waiters are still released, but no member is touched.
        if (!guard.alive()) {
            write->finish();
            co_return;
        }
        if (!failure.isEmpty())
            Q_EMIT sessionStoreFailed(failure);
    }
    // Cleared before finish, so a caller woken by finish starts a new write instead of waiting on
    // a finished one.
    m_storeWrite.reset();
    write->finish();
}

void BackendSession::announce(AuthChangeEvent event)
{
    m_latestEvent = AuthStateEvent{event, m_session};
    // The event is kept in m_latestEvent, and a copy is emitted.
    const AuthStateEvent current = *m_latestEvent;
    Q_EMIT authStateChanged(current);
}

void BackendSession::scheduleRefresh()
{
    m_refreshTimer.stop();
    if (!m_session)
        return;
    const qint64 untilExpiry = nowUtc().msecsTo(m_session->expiresAt);
    // With expiry in 3600 s and a margin of 60 s, the delay is 3540000 ms; a token already inside
    // its margin gives 0 and refreshes at once. The clamp keeps the delay within the int range.
    const qint64 delay = std::clamp<qint64>(untilExpiry - refreshMarginMs(*m_session), 0,
                                            std::numeric_limits<int>::max());
    m_refreshTimer.start(milliseconds(delay));
}

QDateTime BackendSession::nowUtc() const
{
    // The clock is supplied at construction, so the expiry checks can run against a chosen time.
    return m_clock().toUTC();
}

bool BackendSession::needsRefresh() const
{
    // True within the margin of expiry, and always false with no session.
    return m_session && nowUtc().msecsTo(m_session->expiresAt) <= refreshMarginMs(*m_session);
}

QCoro::Task<QString> BackendSession::bearerToken()
{
    // Only network and timeout failures are swallowed; an AuthError from a refused refresh reaches
    // the caller after the session has been dropped.
    if (needsRefresh()) {
        try {
            co_await refreshSession();
        } catch (const NetworkError &) {
            // The request itself will meet the same failure and report it.
        } catch (const TimeoutError &) {
        }
    }
    // A named copy: QCoro 0.8 moves from any non-const lvalue handed to co_return, members included.
    const QString token = m_session ? m_session->accessToken : m_transport.publishableKey();
    co_return token;
}

QCoro::Task<QJsonValue> BackendSession::sendAuth(QByteArray verb, QString path, QByteArray query, QJsonObject body,
                                                 std::optional<QString> bearer, milliseconds limit)
{
    // The path is appended as given, without percent-encoding.
    QByteArray target = "/auth/v1/" + path.toUtf8();
    if (!query.isEmpty())
        target += '?' + query;
    QNetworkRequest request = m_transport.serviceRequest(target);
    // The given token when there is one (logout passes the old access token), otherwise the
    // publishable key.
    request.setRawHeader("Authorization", "Bearer " + bearer.value_or(m_transport.publishableKey()).toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);

    const BackendTransport::Response response = co_await m_transport.transmit(std::move(request), verb, payload, limit);
    if (!BackendReply::isSuccess(response.status))
        throw AuthError::fromResponse(response.status, response.body);
    co_return BackendReply::parseJson(response.status, response.body);
}

QCoro::Task<BackendTransport::Response> BackendSession::sendService(QByteArray verb, QByteArray pathAndQuery,
                                                                    QByteArray body, BackendTransport::Headers headers,
                                                                    milliseconds limit)
{
    // The token is fetched first, since a refresh may change it before this request is built.
    const QString bearer = co_await bearerToken();
    QNetworkRequest request = m_transport.serviceRequest(pathAndQuery);
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    // Caller headers are set after Authorization, so a header of the same name replaces it.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The status is not checked here; each caller turns a failure into its own error.
    const BackendTransport::Response response = co_await m_transport.transmit(std::move(request), verb, body, limit);
    co_return response;
}
