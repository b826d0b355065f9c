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
    explicit SilentServer(QObject *parent = nullptr);
    ~SilentServer() override;

    QUrl url() const;
    // Connections accepted so far.
    int connectionCount() const { return m_connections.size(); }

private:
    QList<QTcpSocket *> m_connections;
};
