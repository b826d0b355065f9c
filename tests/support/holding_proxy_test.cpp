#include "support/holding_proxy.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

class HoldingProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The gateway closes a connection left idle, and a held request can cross that close: no answer will come to
    // release, so the client must see the close (and ask again) rather than wait for ever. An answer the gateway did
    // send before closing still waits for release().
    void aHeldConnectionClosedByTheGateway_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("closed with nothing answered") << QByteArray();
        QTest::newRow("answered, then closed") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]");
    }

    void aHeldConnectionClosedByTheGateway()
    {
        QFETCH(QByteArray, answer);
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost));
        HoldingProxy proxy(QUrl(u"http://127.0.0.1:%1"_s.arg(gateway.serverPort())));
        proxy.holdRequestsTo("/held");

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(proxy.url().port()));
        QVERIFY(client.waitForConnected());
        QTRY_VERIFY(gateway.hasPendingConnections());
        QTcpSocket *upstream = gateway.nextPendingConnection();

        client.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_VERIFY(upstream->bytesAvailable() > 0);
        if (!answer.isEmpty()) {
            upstream->write(answer);
            QTRY_COMPARE(proxy.heldBytes(), qint64(answer.size()));
        }
        QSignalSpy closed(&proxy, &HoldingProxy::gatewayClosed);
        upstream->close();
        QTRY_VERIFY(!closed.isEmpty());

        if (answer.isEmpty()) {
            QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
            QCOMPARE(client.bytesAvailable(), qint64(0));
            return;
        }
        QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
        proxy.release();
        QTRY_COMPARE(client.bytesAvailable(), qint64(answer.size()));
        QCOMPARE(client.readAll(), answer);
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_GUILESS_MAIN(HoldingProxyTest)
#include "holding_proxy_test.moc"
