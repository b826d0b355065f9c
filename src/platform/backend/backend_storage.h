#pragma once

#include "platform/backend/backend_transport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class BackendSession;
class QIODevice;

struct StorageUploadOptions {
    QString contentType; // empty: application/octet-stream
    bool upsert = false; // false: an existing object at the path makes the upload fail
    QString cacheControl; // seconds the object may be cached, e.g. "3600"; empty: the service's default
    std::optional<std::chrono::milliseconds> timeLimit; // none: the client's default limit
};

struct DownloadLimits {
    qint64 maxBytes = 0; // the body may not grow past this
    std::chrono::milliseconds connectLimit{}; // until the request is sent (connection and handshake included)
    std::chrono::milliseconds headersLimit{}; // then until the response's status and headers
    std::chrono::milliseconds totalLimit{std::chrono::minutes(10)}; // the whole download, body included
};

struct DownloadResult {
    int status = 0;
    QByteArray body; // empty when a sink took the body
};

// Called after every piece of a download's body with the bytes received so far and the announced length.
using DownloadProgress = std::function<void(qint64 received, std::optional<qint64> expected)>;

// BackendClient's files: storage objects (/storage/v1), signed by the session, and plain downloads and probes that
// carry no session, each bounded in time and size. Internal to the backend client; its header says what each call
// promises.
class BackendStorage
{
public:
    BackendStorage(BackendTransport &transport, BackendSession &session);

    QCoro::Task<QString> uploadObject(QString bucket, QString path, QByteArray bytes, StorageUploadOptions options);
    QCoro::Task<> removeObjects(QString bucket, QStringList paths);
    QUrl publicObjectUrl(const QString &bucket, const QString &path) const;

    QCoro::Task<int> probeAuthSettings(std::chrono::milliseconds connectLimit, std::chrono::milliseconds headersLimit);
    QCoro::Task<DownloadResult> boundedDownload(QUrl url, DownloadLimits limits, DownloadProgress progress,
                                                QIODevice *sink);

private:
    BackendTransport &m_transport;
    BackendSession &m_session;
};
