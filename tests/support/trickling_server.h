#pragma once

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A local server that answers every connection with a 200 head announcing a large body and then sends that body one
// byte every 100 ms: the connection never stalls, so only a total deadline ends a request to it. Its plain-text
// answer also fails a TLS handshake at once.
class TricklingServer : public QTcpServer
{
    Q_OBJECT

public:
    // Listening when constructed, on the thread that made it (it has no thread of its own); throws
    // std::runtime_error when it cannot listen.
    explicit TricklingServer(QObject *parent = nullptr);
    ~TricklingServer() override;

    QUrl url() const;
    QUrl tlsUrl() const;

private:
    QList<QTcpSocket *> m_connections;
    QTimer m_trickle;
};
