#include "support/holding_proxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

class HoldingProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The gateway closes a connection left idle, and a request can reach the proxy just before that close does: the
    // request goes again over a new connection, and its answer is held and released as any other.
    void aRequestCrossingTheGatewaysCloseIsSentAgain()
    {
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost));
        HoldingProxy proxy(QUrl(u"http://127.0.0.1:%1"_s.arg(gateway.serverPort())));
        proxy.holdRequestsTo("/held");

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(proxy.url().port()));
        QTRY_VERIFY(gateway.hasPendingConnections());
        QTcpSocket *first = gateway.nextPendingConnection();
        QVERIFY(client.waitForConnected());

        const QByteArray request = "GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        client.write(request);
        QTRY_COMPARE(proxy.requestsTo("GET /held"), 1);
        first->close(); // unanswered

        QTRY_VERIFY(gateway.hasPendingConnections());
        QTcpSocket *second = gateway.nextPendingConnection();
        QTRY_COMPARE(second->bytesAvailable(), qint64(request.size()));
        QCOMPARE(second->readAll(), request);
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]";
        second->write(answer);
        QTRY_COMPARE(proxy.heldBytes(), qint64(answer.size()));
        proxy.release();
        QTRY_COMPARE(client.bytesAvailable(), qint64(answer.size()));
        QCOMPARE(client.readAll(), answer);
        QCOMPARE(proxy.requestsTo("GET /held"), 1); // the client asked once
    }
};

QTEST_GUILESS_MAIN(HoldingProxyTest)
#include "holding_proxy_test.moc"
