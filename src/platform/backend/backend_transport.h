#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

// What the parts of BackendClient share: the network access manager, the service's address and publishable key,
// and one exchange under a total time limit. Internal to the backend client; nothing else builds requests.
class BackendTransport
{
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        QByteArray contentRange;
    };

    // The network access manager is a child of `owner`, so its replies are the owner's descendants.
    explicit BackendTransport(QObject *owner);

    void setService(QUrl url, QString publishableKey);
    const QUrl &url() const { return m_url; }
    const QString &publishableKey() const { return m_publishableKey; }
    QNetworkAccessManager &network() { return *m_network; }

    std::chrono::milliseconds defaultLimit() const { return m_defaultLimit; }
    void setDefaultLimit(std::chrono::milliseconds limit) { m_defaultLimit = limit; }
    std::chrono::milliseconds limitOr(std::optional<std::chrono::milliseconds> limit) const;

    // The service's address for a path (with its query) and the publishable key as "apikey".
    QUrl serviceUrl(const QByteArray &pathAndQuery) const;
    QNetworkRequest serviceRequest(const QByteArray &pathAndQuery) const;

    // Sends and reads the whole answer. HTTP error statuses are answers, not failures: the caller reads them. Throws
    // TimeoutError past the limit and NetworkError when the exchange itself failed.
    QCoro::Task<Response> transmit(QNetworkRequest request, QByteArray verb, QByteArray body,
                                   std::chrono::milliseconds limit);

private:
    QNetworkAccessManager *m_network;
    QUrl m_url;
    QString m_publishableKey;
    std::chrono::milliseconds m_defaultLimit;
};

// The pieces of one exchange that the parts share.
namespace BackendReply {

// What the signal handlers of one reply learn; shared with them because they may outlive the awaiting frame.
struct Watch {
    bool expired = false;
    std::chrono::milliseconds expiredLimit{};
    bool headersReceived = false;
    int status = 0;
    std::optional<qint64> expectedBytes;
    qint64 receivedBytes = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    QByteArray body;
};

// A total deadline, not a stall timeout: the timer abandons the reply however slowly bytes keep arriving. It lives
// with the reply, so it may still fire after the awaiting frame is gone without touching it.
QTimer *armDeadline(QNetworkReply *reply, std::chrono::milliseconds limit, const std::shared_ptr<Watch> &watch);
// From the event loop: aborting inside one of the reply's own signals is not allowed.
void abortLater(QNetworkReply *reply);
int statusOf(const QNetworkReply &reply);
// Throws when the exchange itself failed (TimeoutError, NetworkError).
void checkTransport(const QNetworkReply &reply, const Watch &watch);

bool isSuccess(int status);
// The decoded body: null when blank; BackendError when it is not JSON.
QJsonValue parseJson(int status, const QByteArray &body);
// Each segment of a storage path percent-encoded, the slashes kept.
QByteArray encodedPath(const QString &path);

} // namespace BackendReply
