#include "support/holding_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

struct HoldingProxy::Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
    QByteArray toUpstream;      // what the client sent before the upstream connection stood
    QByteArray heldAnswer;
    QByteArray heldRequest; // what waits before the gateway until release()
    bool held = false;
    bool requestHeld = false;
    bool losesAnswer = false;
};

HoldingProxy::HoldingProxy(QUrl upstream, QObject *parent)
    : QTcpServer(parent)
    , m_upstream(std::move(upstream))
{
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the holding proxy could not listen: " + errorString().toStdString());
    connect(this, &QTcpServer::newConnection, this, &HoldingProxy::accept);
}

HoldingProxy::~HoldingProxy()
{
    // A socket emits disconnected() from its own destructor, where the handlers would reach it (through its link)
    // as a QTcpSocket that is already only half there.
    for (const std::shared_ptr<Link> &link : std::as_const(m_links)) {
        if (link->client)
            link->client->disconnect(this);
        if (link->upstream)
            link->upstream->disconnect(this);
    }
    for (const std::shared_ptr<Link> &link : std::as_const(m_links)) {
        delete link->client;
        delete link->upstream;
    }
}

QUrl HoldingProxy::url() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort()));
}

void HoldingProxy::holdRequestsTo(QByteArray pathPart)
{
    m_holdPattern = std::move(pathPart);
}

qint64 HoldingProxy::heldBytes() const
{
    qint64 bytes = 0;
    for (const std::shared_ptr<Link> &link : m_links)
        bytes += link->heldAnswer.size();
    return bytes;
}

void HoldingProxy::holdRequestsBefore(QByteArray pathPart)
{
    m_holdRequestPattern = std::move(pathPart);
}

void HoldingProxy::loseAnswersTo(QByteArray pathPart, int times)
{
    m_losePattern = std::move(pathPart);
    m_answersToLose = times;
}

int HoldingProxy::requestsTo(const QByteArray &pathPart) const
{
    int count = 0;
    for (const QByteArray &line : m_requestLines)
        count += line.contains(pathPart) ? 1 : 0;
    return count;
}

void HoldingProxy::forward(const std::shared_ptr<Link> &link, const QByteArray &data)
{
    if (link->upstream && link->upstream->state() == QAbstractSocket::ConnectedState)
        link->upstream->write(data);
    else
        link->toUpstream += data;
}

void HoldingProxy::release()
{
    m_holdRequestPattern.clear();
    for (const std::shared_ptr<Link> &link : std::as_const(m_links)) {
        if (link->requestHeld) {
            link->requestHeld = false;
            forward(link, std::exchange(link->heldRequest, {}));
        }
        link->held = false;
        if (link->client && !link->heldAnswer.isEmpty())
            link->client->write(link->heldAnswer);
        link->heldAnswer.clear();
        if (link->client && (!link->upstream || link->upstream->state() == QAbstractSocket::UnconnectedState))
            link->client->disconnectFromHost();
    }
}

void HoldingProxy::accept()
{
    while (QTcpSocket *client = nextPendingConnection()) {
        auto link = std::make_shared<Link>();
        link->client = client;
        link->upstream = new QTcpSocket(this);
        m_links.append(link);
        QTcpSocket *upstream = link->upstream;

        connect(client, &QTcpSocket::readyRead, this, [this, link] {
            const QByteArray data = link->client->readAll();
            for (const char *method : {"GET ", "POST ", "PATCH ", "PUT ", "DELETE ", "HEAD "}) {
                if (data.startsWith(method))
                    m_requestLines.append(data.left(data.indexOf("\r\n")));
            }
            if (!m_holdPattern.isEmpty() && data.contains(m_holdPattern))
                link->held = true;
            if (m_answersToLose > 0 && !m_losePattern.isEmpty() && data.contains(m_losePattern)) {
                --m_answersToLose;
                link->losesAnswer = true;
            }
            if (!m_holdRequestPattern.isEmpty() && data.contains(m_holdRequestPattern) && !link->requestHeld) {
                link->requestHeld = true;
                Q_EMIT requestHeld();
            }
            if (link->requestHeld) {
                link->heldRequest += data;
                return;
            }
            if (m_latency.count() == 0) {
                forward(link, data);
                return;
            }
            // Timers of one interval fire in the order they were started, so the pieces stay in order.
            QTimer::singleShot(m_latency, Qt::PreciseTimer, this, [this, link, data] { forward(link, data); });
        });
        connect(upstream, &QTcpSocket::connected, this, [link] {
            link->upstream->write(link->toUpstream);
            link->toUpstream.clear();
        });
        connect(upstream, &QTcpSocket::readyRead, this, [this, link] {
            const QByteArray data = link->upstream->readAll();
            if (link->losesAnswer) {
                // The gateway has done the work; the client only sees its connection close.
                link->losesAnswer = false;
                ++m_lostAnswers;
                if (link->client)
                    link->client->abort();
                link->upstream->abort();
                Q_EMIT answerLost();
                return;
            }
            if (link->held) {
                link->heldAnswer += data;
                Q_EMIT answerHeld();
            } else if (link->client) {
                link->client->write(data);
            }
        });
        connect(client, &QTcpSocket::disconnected, this, [link] {
            if (link->upstream)
                link->upstream->disconnectFromHost();
        });
        connect(upstream, &QTcpSocket::disconnected, this, [this, link] {
            // A held link keeps its client waiting for the answer release() sends; with no answer to send (the
            // gateway closed the idle connection as the request crossed it) the client sees the close a real link
            // would show, and asks again over a new connection.
            if (link->client && (!link->held || link->heldAnswer.isEmpty()))
                link->client->disconnectFromHost();
            Q_EMIT gatewayClosed();
        });
        upstream->connectToHost(m_upstream.host(), quint16(m_upstream.port()));
    }
}
