#include "support/route_refusing_proxy.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

class RouteRefusingProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A quick test may destroy its proxy before the listening thread got going; that must never wait forever.
    void endsWhenDestroyedRightAfterStarting()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        for (int round = 0; round < 200; ++round) {
            const RouteRefusingProxy proxy(QUrl(u"http://127.0.0.1:9"_s), {});
            QVERIFY(proxy.url().port() > 0);
            QVERIFY2(elapsed.elapsed() < 60'000, "starting and stopping the proxy 200 times took over a minute");
        }
    }
};

QTEST_APPLESS_MAIN(RouteRefusingProxyTest)
#include "route_refusing_proxy_test.moc"
