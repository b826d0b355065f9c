/*
 * Storage calls build a /storage/v1 target and go through BackendSession::sendService, so they
 * carry the session's token or the publishable key, and a status outside 2xx becomes BackendError.
 * The probe and the bounded download bypass the session and use the transport's network access
 * manager directly. Each of them shares one Watch with its reply's signal handlers, arms its
 * deadlines through BackendReply, and after the reply finishes reads what those handlers recorded
 * before checking the transport. A download's body goes to the caller's sink when one is given,
 * else into the Watch's buffer.
 */
#include "platform/backend/backend_storage.h"

#include "platform/async/delete_later.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/backend_session.h"
#include "platform/errors/app_error.h"

#include <QCoroNetworkReply>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

BackendStorage::BackendStorage(BackendTransport &transport, BackendSession &session)
    : m_transport(transport)
    , m_session(session)
{
}

// ---- storage ----

QCoro::Task<QString> BackendStorage::uploadObject(QString bucket, QString path, QByteArray bytes,
                                                  StorageUploadOptions options)
{
    // The bucket is encoded as one segment, while the path keeps its slashes and encodes each
    // segment, so nested object paths stay nested.
    const QByteArray target = "/storage/v1/object/" + QUrl::toPercentEncoding(bucket) + '/'
        + BackendReply::encodedPath(path);
    BackendTransport::Headers headers;
    headers.emplace_back("Content-Type",
                         options.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                       : options.contentType.toUtf8());
    // Always sent, so the service never falls back to its own default for overwriting.
    headers.emplace_back("x-upsert", options.upsert ? "true" : "false");
    // The option holds bare seconds; for example "3600" becomes the header "max-age=3600".
    if (!options.cacheControl.isEmpty())
        headers.emplace_back("Cache-Control", "max-age=" + options.cacheControl.toUtf8());

    const BackendTransport::Response response = co_await m_session.sendService("POST", target, bytes, headers,
                                                                               m_transport.limitOr(options.timeLimit));
    if (!BackendReply::isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    // parseJson throws BackendError on a body that is not JSON; a blank body yields null, and its
    // missing "Key" falls through to the fallback below.
    const QJsonObject answer = BackendReply::parseJson(response.status, response.body).toObject();
    const QString key = answer.value(u"Key").toString();
    // When the answer names no key, the key is rebuilt as bucket/path; for example bucket "docs"
    // and path "a/b.txt" give "docs/a/b.txt".
    co_return key.isEmpty() ? bucket + u'/' + path : key;
}

QCoro::Task<> BackendStorage::removeObjects(QString bucket, QStringList paths)
{
    const QByteArray target = "/storage/v1/object/" + QUrl::toPercentEncoding(bucket);
    QJsonObject body;
    // The objects to remove are sent as a JSON body under "prefixes", which is why this DELETE
    // carries a Content-Type.
    body.insert(u"prefixes"_s, QJsonArray::fromStringList(paths));
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    BackendTransport::Headers headers;
    headers.emplace_back("Content-Type", "application/json");
    const BackendTransport::Response response = co_await m_session.sendService("DELETE", target, payload, headers,
                                                                               m_transport.defaultLimit());
    if (!BackendReply::isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
}

QUrl BackendStorage::publicObjectUrl(const QString &bucket, const QString &path) const
{
    // Only builds an address and sends nothing, so no session or key is involved.
    return m_transport.serviceUrl("/storage/v1/object/public/" + QUrl::toPercentEncoding(bucket) + '/'
                                  + BackendReply::encodedPath(path));
}

// ---- downloads and probes, without the session ----

QCoro::Task<int> BackendStorage::probeAuthSettings(milliseconds connectLimit, milliseconds headersLimit)
{
    QNetworkRequest request = m_transport.serviceRequest("/auth/v1/settings");
    // Manual redirects make a 3xx answer come back as the probe's status instead of being
    // followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const DeleteLaterPointer<QNetworkReply> reply(m_transport.network().get(request));
    const auto watch = std::make_shared<BackendReply::Watch>();
    // The same timer covers two phases: first the connect limit, then, once the request is sent,
    // it restarts with headersLimit.
    QTimer *phase = BackendReply::armDeadline(reply.get(), connectLimit, watch);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, phase,
                     [phase, headersLimit] { phase->start(headersLimit); });
    QNetworkReply *const watched = reply.get();
    // Only the first metadata that carries an HTTP status counts; later or status-less metadata
    // changes are ignored.
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, phase, watch] {
        const QVariant status = watched->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (watch->headersReceived || !status.isValid())
            return;
        watch->headersReceived = true;
        watch->status = status.toInt();
        phase->stop();
        BackendReply::abortLater(watched); // the body is not wanted: a server that trickles it cannot hold the probe
    });

    co_await reply.get();
    // The abort above makes the reply finish with an error, so a recorded status must be returned
    // before checkTransport would treat that abort as a failure.
    if (watch->headersReceived)
        co_return watch->status;
    BackendReply::checkTransport(*reply, *watch);
    const int status = BackendReply::statusOf(*reply);
    // No error and no status means there was nothing to read as an answer, so it is reported as a
    // network failure.
    if (status == 0)
        throw NetworkError(NetworkError::Kind::other, reply->errorString());
    co_return status;
}

QCoro::Task<DownloadResult> BackendStorage::boundedDownload(QUrl url, DownloadLimits limits, DownloadProgress progress,
                                                            QIODevice *sink)
{
    QNetworkRequest request(url);
    // Redirects are followed only within the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    const DeleteLaterPointer<QNetworkReply> reply(m_transport.network().get(request));
    QNetworkReply *const watched = reply.get();
    const auto watch = std::make_shared<BackendReply::Watch>();
    QTimer *phase = BackendReply::armDeadline(watched, limits.connectLimit, watch);
    // A second timer bounds the whole download, body included, independently of the connect and
    // headers phases.
    BackendReply::armDeadline(watched, limits.totalLimit, watch);
    const milliseconds headersLimit = limits.headersLimit;
    const qint64 maxBytes = limits.maxBytes;

    QObject::connect(watched, &QNetworkReply::requestSent, phase,
                     [phase, headersLimit] { phase->start(headersLimit); });
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, phase, watch, maxBytes] {
        if (watch->headersReceived)
            return;
        watch->headersReceived = true;
        phase->stop();
        bool known = false;
        const qint64 length = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A length of zero or less is not passed to progress as an expected size, but a known
        // length is still compared with maxBytes.
        if (known && length > 0)
            watch->expectedBytes = length;
        // For example, with maxBytes 1000 a Content-Length of 5000 aborts before any body is read,
        // and the call throws ResponseTooLargeError(1000).
        if (known && length > maxBytes) {
            watch->tooLarge = true;
            BackendReply::abortLater(watched);
        }
    });
    const auto consume = [watched, watch, maxBytes, progress, sink] {
        // After the download has been refused or the sink has failed, any further pieces are
        // dropped and never reach the sink or the progress callback.
        if (watch->tooLarge || watch->sinkFailed)
            return;
        const QByteArray piece = watched->readAll();
        if (piece.isEmpty())
            return;
        watch->receivedBytes += piece.size();
        // The piece that crosses the limit is neither written nor kept; for example, with maxBytes
        // 100, pieces of 80 and then 30 reach 110 and abort, leaving 80 bytes delivered.
        if (watch->receivedBytes > maxBytes) {
            watch->tooLarge = true;
            BackendReply::abortLater(watched);
            return;
        }
        if (sink) {
            if (sink->write(piece) != piece.size()) {
                watch->sinkFailed = true;
                BackendReply::abortLater(watched);
                return;
            }
        } else {
            watch->body.append(piece);
        }
        if (progress)
            progress(watch->receivedBytes, watch->expectedBytes);
    };
    QObject::connect(watched, &QNetworkReply::readyRead, watched, consume);

    co_await reply.get();
    // Bytes still buffered when the reply finishes are consumed here, but not after a timeout or a
    // transport error.
    if (!watch->expired && reply->error() == QNetworkReply::NoError)
        consume();
    // Checked before checkTransport, because the abort that refused the body also leaves the reply
    // in an error state.
    if (watch->tooLarge)
        throw ResponseTooLargeError(maxBytes);
    BackendReply::checkTransport(*reply, *watch);
    if (watch->sinkFailed)
        throw AppError(u"تعذر كتابة الملف المنزّل: %1"_s.arg(sink->errorString()));

    DownloadResult result;
    result.status = BackendReply::statusOf(*reply);
    // This stays empty when a sink took the body.
    result.body = std::move(watch->body);
    co_return result;
}
