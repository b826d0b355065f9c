#include "support/holding_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

struct HoldingProxy::Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
    QByteArray toUpstream;      // what the client sent before the upstream connection stood
    QByteArray heldAnswer;
    bool held = false;
};

HoldingProxy::HoldingProxy(QUrl upstream, QObject *parent)
    : QTcpServer(parent)
    , m_upstream(std::move(upstream))
{
    listen(QHostAddress::LocalHost, 0);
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

void HoldingProxy::release()
{
    for (const std::shared_ptr<Link> &link : std::as_const(m_links)) {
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
            if (!m_holdPattern.isEmpty() && data.contains(m_holdPattern))
                link->held = true;
            if (link->upstream && link->upstream->state() == QAbstractSocket::ConnectedState)
                link->upstream->write(data);
            else
                link->toUpstream += data;
        });
        connect(upstream, &QTcpSocket::connected, this, [link] {
            link->upstream->write(link->toUpstream);
            link->toUpstream.clear();
        });
        connect(upstream, &QTcpSocket::readyRead, this, [this, link] {
            const QByteArray data = link->upstream->readAll();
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
        connect(upstream, &QTcpSocket::disconnected, this, [link] {
            if (link->client && !link->held)
                link->client->disconnectFromHost();
        });
        upstream->connectToHost(m_upstream.host(), quint16(m_upstream.port()));
    }
}

#include "moc_holding_proxy.cpp"
