/*
 * Holds what every backend call needs: one network access manager, the service's base address, the
 * publishable key and a default time limit. The BackendReply helpers are shared by every kind of
 * exchange. A caller creates a Watch, arms a deadline that aborts the reply and records that it
 * expired, awaits the reply, and then calls checkTransport, which separates failures of the
 * exchange itself from HTTP statuses that the caller reads.
 */
#include "platform/backend/backend_transport.h"

#include "platform/async/delete_later.h"
#include "platform/backend/backend_errors.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// The default limit until setDefaultLimit replaces it.
constexpr milliseconds standardLimit{std::chrono::seconds(30)};

NetworkError::Kind kindOf(QNetworkReply::NetworkError error)
{
    // Maps Qt's transport errors onto the app's failure kinds; a timeout reported by Qt itself
    // counts as a lost connection, not as a TimeoutError.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return NetworkError::Kind::connectionRefused;
    case QNetworkReply::HostNotFoundError:
        return NetworkError::Kind::hostNotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkError::Kind::tls;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return NetworkError::Kind::connectionLost;
    default:
        return NetworkError::Kind::other;
    }
}

} // namespace

BackendTransport::BackendTransport(QObject *owner)
    : m_network(new QNetworkAccessManager(owner))
    , m_defaultLimit(standardLimit)
{
}

void BackendTransport::setService(QUrl url, QString publishableKey)
{
    QByteArray base = url.toEncoded();
    // Trailing slashes are dropped so that serviceUrl can append a path that starts with '/'
    // without doubling it.
    while (base.endsWith('/'))
        base.chop(1);
    m_url = QUrl::fromEncoded(base, QUrl::StrictMode);
    m_publishableKey = std::move(publishableKey);
}

milliseconds BackendTransport::limitOr(std::optional<milliseconds> limit) const
{
    return limit.value_or(m_defaultLimit);
}

QUrl BackendTransport::serviceUrl(const QByteArray &pathAndQuery) const
{
    // Plain byte concatenation: pathAndQuery must already be percent-encoded and start with '/',
    // and under StrictMode a malformed result gives an invalid URL.
    return QUrl::fromEncoded(m_url.toEncoded() + pathAndQuery, QUrl::StrictMode);
}

QNetworkRequest BackendTransport::serviceRequest(const QByteArray &pathAndQuery) const
{
    QNetworkRequest request(serviceUrl(pathAndQuery));
    request.setRawHeader("apikey", m_publishableKey.toUtf8());
    return request;
}

QCoro::Task<BackendTransport::Response> BackendTransport::transmit(QNetworkRequest request, QByteArray verb,
                                                                   QByteArray body, milliseconds limit)
{
    const DeleteLaterPointer<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
    const auto watch = std::make_shared<BackendReply::Watch>();
    BackendReply::armDeadline(reply.get(), limit, watch);
    co_await reply.get();
    // This throws only for an expired deadline or a failed exchange; an HTTP error status falls
    // through and is returned in the Response.
    BackendReply::checkTransport(*reply, *watch);

    Response response;
    response.status = BackendReply::statusOf(*reply);
    response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");
    response.contentRange = reply->rawHeader("Content-Range");
    co_return response;
}

namespace BackendReply {

QTimer *armDeadline(QNetworkReply *reply, milliseconds limit, const std::shared_ptr<Watch> &watch)
{
    // Parented to the reply, so the timer is destroyed with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timer, watch] {
        watch->expired = true;
        // The limit is read from the timer when it fires, so a timer restarted with another
        // interval, such as the probe's headers phase, reports the limit that actually ran out.
        watch->expiredLimit = std::chrono::duration_cast<milliseconds>(timer->intervalAsDuration());
        reply->abort();
    });
    // A reply that finishes in time stops its timer, so the timer cannot abort a completed reply.
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(limit);
    return timer;
}

void abortLater(QNetworkReply *reply)
{
    // Queued, so the abort runs after the signal handler that asked for it has returned.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

int statusOf(const QNetworkReply &reply)
{
    // A reply that never received an HTTP status gives 0.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void checkTransport(const QNetworkReply &reply, const Watch &watch)
{
    // An expired deadline wins over the cancellation error that the abort itself left on the
    // reply.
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
    // Whitespace-only bodies count as blank.
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrapped in a list because QJsonDocument reads no scalar at the top level.
    QJsonParseError error;
    // For example, body 42 is parsed as [42] and returns 42; body "1,2" parses as a list of two
    // and is refused.
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw BackendError(status, QString(), u"The service answered with unreadable JSON"_s);
    return document.array().first();
}

QByteArray encodedPath(const QString &path)
{
    QList<QByteArray> segments;
    const QStringList parts = path.split(u'/');
    // Splitting first keeps every slash as a separator; empty segments are kept, so "a//b" stays
    // "a//b" and "a b/c" becomes "a%20b/c".
    for (const QString &part : parts)
        segments.append(QUrl::toPercentEncoding(part));
    return segments.join('/');
}

} // namespace BackendReply
