#pragma once

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A local server that accepts connections and never answers: a real connection for testing time limits.
class SilentServer : public QTcpServer
{
    Q_OBJECT

public:
    // Listening when constructed, on the thread that made it (it has no thread of its own); throws
    // std::runtime_error when it cannot listen.
    explicit SilentServer(QObject *parent = nullptr);
    ~SilentServer() override;

    QUrl url() const;
    // Connections accepted so far.
    int connectionCount() const { return m_connections.size(); }

private:
    QList<QTcpSocket *> m_connections;
};
