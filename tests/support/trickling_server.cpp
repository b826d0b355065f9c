/*
 * The constructor listens on a loopback port. On each new connection it writes a response head and
 * keeps the socket. A 100 ms timer then writes one space to each kept socket that is still
 * connected.
 */
#include "support/trickling_server.h"

#include <QHostAddress>

#include <stdexcept>

using namespace Qt::StringLiterals;

TricklingServer::TricklingServer(QObject *parent)
    : QTcpServer(parent)
{
    // Port 0 lets the system choose a free port; url() and tlsUrl() read the chosen one back
    // through serverPort().
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the trickling server could not listen: " + errorString().toStdString());
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");
            // A socket that disconnects stays in the list, and the timer skips it by its state.
            m_connections.append(socket);
        }
    });
    connect(&m_trickle, &QTimer::timeout, this, [this] {
        for (QTcpSocket *socket : std::as_const(m_connections)) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(" ");
        }
    });
    m_trickle.start(100);
}

TricklingServer::~TricklingServer() = default;

QUrl TricklingServer::url() const
{
    // The address matches the LocalHost listen; tlsUrl() only changes the scheme, so it reaches
    // the same plain-text server.
    return QUrl(u"http://127.0.0.1:%1"_s.arg(serverPort()));
}

QUrl TricklingServer::tlsUrl() const
{
    return QUrl(u"https://127.0.0.1:%1"_s.arg(serverPort()));
}
