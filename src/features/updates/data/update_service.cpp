/*
 * Checks a manifest over the network and downloads and verifies the package it names. Both go
 * through one transfer helper that streams a GET reply into a caller-given sink under three time
 * limits. The helper's signal handlers share a TransferWatch with the awaiting coroutine. The
 * first failure any handler meets is recorded there, the reply is aborted on a later turn, and the
 * coroutine rethrows that failure once the reply finishes. Each public operation then maps what
 * was thrown during its transfer to an UpdateException through its own first-match table.
 */
#include "features/updates/data/update_service.h"

#include "features/updates/data/file_sha256.h"
#include "features/updates/data/update_source_config.h"
#include "features/updates/domain/update_exception.h"
#include "platform/async/delete_later.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// The check's messages.
const QString unsafeSourceText = u"مصدر التحديث غير آمن أو غير صالح."_s;
const QString serviceUnreachableText = u"تعذر الوصول إلى خدمة التحديث حاليًا."_s;
const QString invalidDataText = u"بيانات التحديث غير صالحة."_s;
const QString checkOfflineText = u"تعذر الاتصال بالإنترنت للتحقق من التحديث."_s;
const QString checkTimedOutText = u"استغرق التحقق من التحديث وقتًا أطول من المتوقع."_s;
const QString checkFailedText = u"تعذر التحقق من وجود تحديث."_s;
// The download's.
const QString unsafePackageText = u"رابط ملف التحديث غير آمن أو غير صالح."_s;
const QString unsupportedPackageText = u"صيغة حزمة التحديث غير مدعومة."_s;
const QString downloadRefusedText = u"تعذر تنزيل ملف التحديث."_s;
const QString incompleteText = u"ملف التحديث غير مكتمل."_s;
const QString digestMismatchText = u"فشل التحقق من سلامة ملف التحديث. لم يتم تثبيت أي شيء."_s;
const QString downloadOfflineText = u"تعذر تنزيل التحديث."_s;
const QString downloadTimedOutText = u"استغرق تنزيل التحديث وقتًا أطول من المتوقع."_s;
const QString preparationFailedText = u"تعذر تجهيز التحديث."_s;

// How a transfer failed, below the messages: the causes the two tables tell apart.
class TransferTimeout : public AppError
{
public:
    using AppError::AppError;
};
// Thrown for the network errors that isSocketError lists, and reported by both tables as having no
// connection.
class TransferSocketError : public AppError
{
public:
    using AppError::AppError;
};
// Thrown for any other reply error. Neither table names it, so it falls to their catch-all
// messages.
class TransferError : public AppError
{
public:
    using AppError::AppError;
};

using ReplyHandle = DeleteLaterPointer<QNetworkReply>;

// What one transfer's signal handlers learn; shared with them because they may outlive the awaiting frame.
struct TransferWatch {
    std::exception_ptr failure; // the first failure a handler met; the reply is aborted with it
    // Set on requestSent. When the phase timer fires, this flag tells it which limit it was
    // measuring.
    bool requestSent = false;
    // Set once, on the first metadata change that carries an HTTP status. Until then, body data is
    // left unread.
    bool headersReceived = false;
    // The status from that first head, which transfer returns when the reply ends without a
    // failure.
    int status = 0;
};

// The response's head: the status and the announced length (none when not given). Returns a failure to stop with.
using HeadCheck = std::function<std::exception_ptr(int status, std::optional<qint64> contentLength)>;
// A piece of the body; returns a failure to stop with.
using PieceSink = std::function<std::exception_ptr(const QByteArray &piece)>;

// In order, these bound: the time until the request is sent, the time from then until the response
// head, and the longest gap between body pieces.
struct TransferLimits {
    milliseconds connect;
    milliseconds headers;
    milliseconds bodyIdle;
};

void abortLater(QNetworkReply *reply)
{
    // Not from inside the reply's own signal.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// Only the first failure is kept and aborts the reply. A later timeout or refusal that arrives
// before the queued abort runs is dropped, so the caller sees the cause that came first.
void stopWith(QNetworkReply *reply, TransferWatch &watch, std::exception_ptr failure)
{
    if (watch.failure)
        return;
    watch.failure = std::move(failure);
    abortLater(reply);
}

// These are the errors the tables report as offline. Every other error, TLS handshake failures
// included, becomes TransferError.
bool isSocketError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// Sends a GET and feeds its body to the sink until it ends; yields the status. Throws TransferTimeout,
// TransferSocketError, TransferError, or what the head check or the sink returned.
QCoro::Task<int> transfer(QNetworkAccessManager &network, QNetworkRequest request, TransferLimits limits,
                          HeadCheck checkHead, PieceSink sink)
{
    // Qt would follow a redirect to any HTTPS host; a 3xx is an answer like any other that is not 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const ReplyHandle reply(network.get(request));
    QNetworkReply *const watched = reply.get();
    // Shared because the handlers are owned by the reply and may run after this frame has
    // returned.
    const auto watch = std::make_shared<TransferWatch>();

    // The timers live with the reply, so a late tick finds it and never the awaiting frame.
    auto *phase = new QTimer(watched);
    phase->setSingleShot(true);
    auto *idle = new QTimer(watched);
    idle->setSingleShot(true);
    // Example with limits of 5000, 10000 and 20000 ms: a server that receives the request but
    // sends no head for 10 s fails with TransferTimeout, and the message says the response head
    // took longer than 10000 ms.
    const auto timeOut = [watched, watch](milliseconds limit, const char *what) {
        stopWith(watched, *watch,
                 std::make_exception_ptr(
                     TransferTimeout(u"%1 took longer than %2 ms"_s.arg(QLatin1StringView(what)).arg(limit.count()))));
    };
    // The single phase timer measures the connect limit until requestSent is seen, and the head
    // limit after that.
    QObject::connect(phase, &QTimer::timeout, watched, [watch, timeOut, limits] {
        if (watch->requestSent)
            timeOut(limits.headers, "the response head");
        else
            timeOut(limits.connect, "the connection");
    });
    QObject::connect(idle, &QTimer::timeout, watched, [timeOut, limits] { timeOut(limits.bodyIdle, "a body piece"); });
    // Once the reply has finished, neither timer may fire against it.
    QObject::connect(watched, &QNetworkReply::finished, watched, [phase, idle] {
        phase->stop();
        idle->stop();
    });
    // The phase timer is restarted with the head limit, so the connect limit stops counting once
    // the request is out. If a head has already arrived, the timer is left stopped.
    QObject::connect(watched, &QNetworkReply::requestSent, phase, [phase, limits, watch] {
        watch->requestSent = true;
        if (!watch->headersReceived)
            phase->start(limits.headers);
    });
    QObject::connect(
        watched, &QNetworkReply::metaDataChanged, watched, [watched, watch, phase, idle, limits, checkHead] {
            const QVariant status = watched->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Only the first metadata change with a valid status counts. Later ones, and ones that
            // carry no status yet, are ignored.
            if (watch->headersReceived || !status.isValid())
                return;
            watch->headersReceived = true;
            watch->status = status.toInt();
            phase->stop();
            bool known = false;
            // A missing or unparsable Content-Length becomes an empty optional, so the head check
            // treats the length as unknown.
            const qint64 length = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            std::exception_ptr refusal = checkHead(watch->status, known ? std::optional<qint64>(length) : std::nullopt);
            if (refusal) {
                stopWith(watched, *watch, std::move(refusal));
                return;
            }
            // The idle timer starts only after the head has been accepted, so a refused head never
            // starts it.
            idle->start(limits.bodyIdle);
        });
    const auto consume = [watched, watch, idle, limits, sink] {
        // Data that arrives before the head, or after a failure, stays unread in the reply.
        if (watch->failure || !watch->headersReceived)
            return;
        const QByteArray piece = watched->readAll();
        if (piece.isEmpty())
            return;
        if (std::exception_ptr refusal = sink(piece)) {
            stopWith(watched, *watch, std::move(refusal));
            return;
        }
        // Each non-empty piece restarts the idle limit, but only while the timer is running. The
        // final drain after finished therefore does not restart a timer that the finished handler
        // stopped.
        if (idle->isActive())
            idle->start(limits.bodyIdle);
    };
    QObject::connect(watched, &QNetworkReply::readyRead, watched, consume);
    phase->start(limits.connect);

    co_await watched;
    // Drains data that arrived after the last readyRead. This is skipped when the reply failed.
    if (!watch->failure && reply->error() == QNetworkReply::NoError)
        consume();
    // The recorded failure wins over the reply's own error, which after an abort would only report
    // a cancelled operation.
    if (watch->failure)
        std::rethrow_exception(watch->failure);
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        if (isSocketError(error))
            throw TransferSocketError(reply->errorString());
        throw TransferError(reply->errorString());
    }
    co_return watch->status;
}

// Without extra authorities, the request keeps Qt's default TLS configuration.
QNetworkRequest requestFor(const QUrl &url, const std::optional<QSslConfiguration> &tls)
{
    QNetworkRequest request(url);
    if (tls)
        request.setSslConfiguration(*tls);
    return request;
}

// The check's failure table: the first line that matches decides.
UpdateException checkFailure(const std::exception_ptr &failure)
{
    // The order matters. An UpdateException, such as a refused head, passes through unchanged. A
    // manifest that is too large or malformed reads as invalid data. TransferError and any other
    // exception fall to the generic message.
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateException &error) {
        return error;
    } catch (const TransferSocketError &) {
        return UpdateException(checkOfflineText, failure);
    } catch (const UpdateManifestFormatError &) {
        return UpdateException(invalidDataText, failure);
    } catch (const TransferTimeout &) {
        return UpdateException(checkTimedOutText, failure);
    } catch (...) {
        return UpdateException(checkFailedText, failure);
    }
}

// The download's.
UpdateException downloadFailure(const std::exception_ptr &failure)
{
    // Same order without the manifest line, so a file write error from the sink, or a failed
    // flush, becomes the preparation message.
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateException &error) {
        return error;
    } catch (const TransferSocketError &) {
        return UpdateException(downloadOfflineText, failure);
    } catch (const TransferTimeout &) {
        return UpdateException(downloadTimedOutText, failure);
    } catch (...) {
        return UpdateException(preparationFailedText, failure);
    }
}

// The first argument is the message shown to the user, and the cause travels nested inside as an
// AppError. For example, a 404 head on the check gives the unreachable message with the cause HTTP
// status 404.
std::exception_ptr refusal(const QString &message, const QString &cause)
{
    return std::make_exception_ptr(UpdateException(message, std::make_exception_ptr(AppError(cause))));
}

QString workingFolderTemplate()
{
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so each download gets a
    // new folder.
    return QDir(QDir::tempPath()).filePath(u"zelvora_update_XXXXXX"_s);
}

} // namespace

UpdateService::UpdateService(QUrl manifestUri, QList<QSslCertificate> trustedAuthorities, UpdateServiceLimits limits)
    : m_manifestUri(std::move(manifestUri))
    , m_trustedAuthorities(std::move(trustedAuthorities))
    , m_limits(limits)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // Redirects stay manual at the manager as well, not only on the requests that transfer sends.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

UpdateService::~UpdateService() = default;

std::unique_ptr<UpdateService> UpdateService::forThisBuild()
{
    return std::make_unique<UpdateService>(UpdateSourceConfig::manifestUri(), UpdateSourceConfig::trustedAuthorities());
}

const std::optional<QSslConfiguration> &UpdateService::tlsConfiguration()
{
    // Reading the system's authorities takes a while: once per service, and only when one is added to them.
    if (!m_tls && !m_trustedAuthorities.isEmpty()) {
        // The system's authorities are kept and the extra ones are appended, so a server signed by
        // either is accepted.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_trustedAuthorities);
        m_tls = tls;
    }
    return m_tls;
}

void UpdateService::validateManifestPackageUri(const UpdateManifest &manifest) const
{
    if (!UpdateSourceConfig::isAllowedUri(manifest.packageUri, m_manifestUri))
        throw UpdateException(unsafePackageText);
    // Only the URL's path is tested, in lower case, so a package at a path ending in .ZIP followed
    // by a query string still passes.
    if (!manifest.packageUri.path().toLower().endsWith(u".zip"_s))
        throw UpdateException(unsupportedPackageText);
}

QCoro::Task<UpdateCheckResult> UpdateService::checkForUpdate()
{
    // Checked outside the try, so an unallowed source throws its UpdateException straight to the
    // caller.
    if (!UpdateSourceConfig::isAllowedUri(m_manifestUri))
        throw UpdateException(unsafeSourceText);

    std::exception_ptr failure;
    UpdateCheckResult result;
    try {
        QNetworkRequest request = requestFor(m_manifestUri, tlsConfiguration());
        request.setRawHeader("accept", "application/json");
        request.setRawHeader("cache-control", "no-cache");
        const qint64 maxBytes = m_limits.manifestMaxBytes;
        // The body buffer is shared with the sink, which the reply's handlers hold.
        const auto body = std::make_shared<QByteArray>();
        // Example with a limit of 65536 bytes: a 404 head is refused as unreachable, an announced
        // length of 70000 is refused as too large, and a head with no length passes, leaving the
        // limit to the sink.
        const HeadCheck checkHead = [maxBytes](int status, std::optional<qint64> length) -> std::exception_ptr {
            if (status != 200)
                return refusal(serviceUnreachableText, u"HTTP status %1"_s.arg(status));
            if (length && *length > maxBytes)
                return std::make_exception_ptr(UpdateManifestFormatError(u"The update manifest is too large."_s));
            return {};
        };
        // Pieces of 40000 and then 30000 bytes make 70000, which is more than 65536, so the second
        // piece is refused before it is appended.
        const PieceSink sink = [body, maxBytes](const QByteArray &piece) -> std::exception_ptr {
            if (body->size() + piece.size() > maxBytes)
                return std::make_exception_ptr(UpdateManifestFormatError(u"The update manifest is too large."_s));
            body->append(piece);
            return {};
        };
        const TransferLimits limits{m_limits.connect, m_limits.manifestHeaders, m_limits.bodyIdle};
        const int runningBuild = UpdateSourceConfig::runningBuild();
        co_await transfer(*m_network, std::move(request), limits, checkHead, sink);

        const UpdateManifest manifest = UpdateManifest::fromJson(*body);
        // Before the build comparison: an unusable package address fails the check even when nothing is newer.
        validateManifestPackageUri(manifest);
        // Only a strictly higher build is offered. A manifest with the running build's own number
        // reports nothing available.
        if (manifest.build > runningBuild) {
            result.manifest = manifest;
            result.available = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure anywhere above, the parse and the package address check included, leaves through
    // checkFailure.
    if (failure)
        throw checkFailure(failure);
    co_return result;
}

QCoro::Task<StagedUpdatePackage> UpdateService::downloadAndVerify(UpdateManifest manifest, ProgressCallback onProgress)
{
    validateManifestPackageUri(manifest);

    QTemporaryDir folder(workingFolderTemplate());
    if (!folder.isValid())
        throw AppError(u"تعذر إنشاء مجلد مؤقت للتحديث: %1"_s.arg(folder.errorString()));
    // Auto-removal is off so that the folder outlives this frame and can be handed on. On failure
    // it is removed explicitly below.
    folder.setAutoRemove(false);
    const QString workingDirectory = QDir::toNativeSeparators(folder.path());
    const QString zipFile = QDir::toNativeSeparators(folder.filePath(u"update_%1.zip"_s.arg(manifest.build)));

    const auto file = std::make_shared<QFile>(zipFile);
    std::exception_ptr failure;
    try {
        // NewOnly refuses to open a file that already exists instead of writing over it.
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppError(u"%1: %2"_s.arg(zipFile, file->errorString()));

        const qint64 sizeBytes = manifest.sizeBytes;
        const qint64 unsizedMax = m_limits.unsizedPackageMaxBytes;
        const auto progress = std::make_shared<UpdateDownloadProgress>();
        // Example with a manifest size of 1000 bytes: a head announcing 1200 is refused as
        // incomplete, one announcing 800 passes and sets the total to 800, and one announcing
        // nothing sets the total to 1000. With no manifest size, the unsized limit bounds the
        // announced length instead.
        const HeadCheck checkHead = [sizeBytes, unsizedMax,
                                     progress](int status, std::optional<qint64> length) -> std::exception_ptr {
            if (status != 200)
                return refusal(downloadRefusedText, u"HTTP status %1"_s.arg(status));
            if (length && sizeBytes > 0 && *length > sizeBytes)
                return refusal(incompleteText,
                               u"the server announces %1 bytes, the manifest %2"_s.arg(*length).arg(sizeBytes));
            if (length && sizeBytes <= 0 && *length > unsizedMax)
                return refusal(downloadRefusedText, u"the server announces %1 bytes"_s.arg(*length));
            if (length && *length >= 1)
                progress->total = *length;
            else if (sizeBytes > 0)
                progress->total = sizeBytes;
            return {};
        };
        const PieceSink sink = [file, sizeBytes, unsizedMax, progress,
                                onProgress](const QByteArray &piece) -> std::exception_ptr {
            // The running count is checked before writing. With a manifest size of 1000 and 900
            // bytes received, a 200-byte piece is refused without being written.
            const qint64 received = progress->received + piece.size();
            if (sizeBytes > 0 && received > sizeBytes)
                return refusal(incompleteText, u"more than the manifest's %1 bytes arrived"_s.arg(sizeBytes));
            if (sizeBytes <= 0 && received > unsizedMax)
                return refusal(downloadRefusedText, u"more than %1 bytes arrived"_s.arg(unsizedMax));
            if (file->write(piece) != piece.size())
                return std::make_exception_ptr(AppError(file->errorString()));
            progress->received = received;
            // The callback runs after each piece is written and receives the received count and
            // the expected total.
            if (onProgress)
                onProgress(*progress);
            return {};
        };
        const TransferLimits limits{m_limits.connect, m_limits.packageHeaders, m_limits.bodyIdle};
        co_await transfer(*m_network, requestFor(manifest.packageUri, tlsConfiguration()), limits, checkHead, sink);

        if (!file->flush())
            throw AppError(file->errorString());
        file->close();
        // A short body is caught here: 900 of 1000 bytes fails as incomplete. With no manifest
        // size, the count is not compared.
        if (sizeBytes >= 1 && progress->received != sizeBytes)
            throw UpdateException(
                incompleteText,
                std::make_exception_ptr(
                    AppError(u"%1 of the manifest's %2 bytes arrived"_s.arg(progress->received).arg(sizeBytes))));

        const QByteArray digest = co_await FileSha256::ofFile(zipFile);
        // The digest is compared as lowercase hex against the manifest's value in lower case, so
        // the manifest may give it in either case.
        if (QString::fromLatin1(digest.toHex()) != manifest.sha256.toLower())
            throw UpdateException(
                digestMismatchText,
                std::make_exception_ptr(AppError(u"SHA-256 %1"_s.arg(QString::fromLatin1(digest.toHex())))));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The reply that wrote it goes later, with the file: an open file would keep Windows from removing it.
        file->close();
        // The whole working folder is deleted, the partial zip with it, before the mapped failure
        // is thrown.
        co_await deleteWorkingDirectoryQuietly(workingDirectory);
        throw downloadFailure(failure);
    }
    // On success the folder stays on disk, and the installer writes its script beside the zip.
    co_return StagedUpdatePackage{std::move(manifest), zipFile, workingDirectory};
}

QCoro::Task<> UpdateService::deleteWorkingDirectoryQuietly(QString folder)
{
    // Empty or missing paths are skipped, and the result of the removal is not checked, so this
    // reports no error.
    if (!folder.isEmpty() && QDir(folder).exists())
        QDir(folder).removeRecursively();
    co_return;
}
