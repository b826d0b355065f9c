#include "support/holding_proxy.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

class HoldingProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The gateway closes a connection left idle, and a held request can reach the proxy just before that close does:
    // the client must see the close, as it would without the proxy, and ask again, instead of waiting for ever.
    void aRequestHeldOnAConnectionTheGatewayClosesSeesTheClose()
    {
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost));
        HoldingProxy proxy(QUrl(u"http://127.0.0.1:%1"_s.arg(gateway.serverPort())));
        proxy.holdRequestsTo("/held");

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(proxy.url().port()));
        QTRY_VERIFY(gateway.hasPendingConnections());
        QPointer<QTcpSocket> upstream = gateway.nextPendingConnection();
        QVERIFY(client.waitForConnected());

        client.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(proxy.requestsTo("GET /held"), 1);
        // The gateway closes the connection without an answer.
        upstream->close();

        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_GUILESS_MAIN(HoldingProxyTest)
#include "holding_proxy_test.moc"
