#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QTcpSocket;

// A local proxy in front of a gateway that can hold answers back: once told a path, every connection that sends a
// request naming it keeps the answers it gets until release(); the other connections pass at once. Lets a test
// decide which of two identical requests is answered last.
class HoldingProxy : public QTcpServer
{
    Q_OBJECT

public:
    explicit HoldingProxy(QUrl upstream, QObject *parent = nullptr);
    ~HoldingProxy() override;

    QUrl url() const;

    // From now on a request whose request line contains this text holds its connection; empty holds nothing new.
    void holdRequestsTo(QByteArray pathPart);
    // Bytes of answers held back so far.
    qint64 heldBytes() const;
    // Sends what was held and lets the held connections pass from now on.
    void release();

Q_SIGNALS:
    void answerHeld();

private:
    struct Link;

    void accept();

    QUrl m_upstream;
    QByteArray m_holdPattern;
    QList<std::shared_ptr<Link>> m_links;
};
