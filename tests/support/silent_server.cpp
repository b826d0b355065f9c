/*
 * Listens on a free loopback port and keeps each accepted socket, never read or written, so
 * connecting succeeds but no reply comes.
 */
#include "support/silent_server.h"

#include <QHostAddress>

#include <stdexcept>

using namespace Qt::StringLiterals;

SilentServer::SilentServer(QObject *parent)
    : QTcpServer(parent)
{
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the silent server could not listen: " + errorString().toStdString());
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several queued connections, so all are taken.
        while (QTcpSocket *socket = nextPendingConnection())
            m_connections.append(socket); // kept open, never written to
    });
}

SilentServer::~SilentServer() = default;

QUrl SilentServer::url() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort()));
}
