#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <memory>

class QTcpSocket;

// A local proxy in front of a gateway that injects the faults of a poor link: once told a path, every connection that
// sends a request naming it keeps the answers it gets until release() (lets a test decide which of two identical
// requests is answered last, or hold an answer past the client's limit); it can also hold requests before they
// reach the gateway, drop the answer to a request the gateway has already carried out (the connection closes
// under the client, as when a link resets), and delay every request by a fixed latency. A "path" is any text of
// the request's first bytes, such as "POST /rest/v1/questions".
class HoldingProxy : public QTcpServer
{
    Q_OBJECT

public:
    // Listening when constructed, on the thread that made it (it has no thread of its own); throws
    // std::runtime_error when it cannot listen.
    explicit HoldingProxy(QUrl upstream, QObject *parent = nullptr);
    ~HoldingProxy() override;

    QUrl url() const;

    // From now on a request whose request line contains this text holds its connection; empty holds nothing new.
    void holdRequestsTo(QByteArray pathPart);
    // Bytes of answers held back so far.
    qint64 heldBytes() const;
    // From now on a request containing this text waits before the gateway until release(); empty holds nothing new.
    void holdRequestsBefore(QByteArray pathPart);
    // The next `times` requests containing this text reach the gateway, which carries them out; as its answer starts
    // to come back, the connection to the client is closed and the answer is lost.
    void loseAnswersTo(QByteArray pathPart, int times = 1);
    int lostAnswers() const { return m_lostAnswers; }
    // How many requests so far had a request line containing this text ("POST /rest/v1/questions").
    int requestsTo(const QByteArray &pathPart) const;
    // Every piece of a request reaches the gateway this much later.
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }
    // Sends what was held (requests and answers) and lets the held connections pass from now on.
    void release();

Q_SIGNALS:
    void answerHeld();
    void requestHeld();
    void answerLost();
    // The gateway closed a connection (for one left idle, or after its answer).
    void gatewayClosed();

private:
    struct Link;

    void accept();

    void forward(const std::shared_ptr<Link> &link, const QByteArray &data);

    QUrl m_upstream;
    QByteArray m_holdPattern;
    QByteArray m_holdRequestPattern;
    QList<QByteArray> m_requestLines;
    QByteArray m_losePattern;
    int m_answersToLose = 0;
    int m_lostAnswers = 0;
    std::chrono::milliseconds m_latency{0};
    QList<std::shared_ptr<Link>> m_links;
};
