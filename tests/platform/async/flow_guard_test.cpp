#include "platform/async/flow_guard.h"
#include "platform/async/pending_result.h"
#include "support/test_await.h"

#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A page's controller in miniature: each load awaits its answer and shows it only while its guard proves the
// controller alive. The journal lives outside the controller, so the test can read how a flow ended after the
// controller is gone.
class Loader : public QObject
{
    Q_OBJECT

public:
    explicit Loader(std::shared_ptr<QStringList> journal)
        : m_journal(std::move(journal))
    {
    }

    // Overtaken by a newer load or by invalidate().
    QCoro::Task<> load(PendingResult<QString> answer)
    {
        const FlowGuard guard(this, m_loads.next());
        QCoro::Task<> showing = showWhenAlive(guard, std::move(answer));
        co_await std::move(showing);
    }

    // Overtaken by nothing: only the controller's going away stops it.
    QCoro::Task<> save(PendingResult<QString> answer)
    {
        const FlowGuard guard(this);
        QCoro::Task<> showing = showWhenAlive(guard, std::move(answer));
        co_await std::move(showing);
    }

    void invalidate() { m_loads.supersede(); }

    QString shown;

private:
    QCoro::Task<> showWhenAlive(FlowGuard guard, PendingResult<QString> answer)
    {
        const std::shared_ptr<QStringList> journal = m_journal; // the flow's own, read after the owner may be gone
        const QString text = co_await answer;
        if (!guard.alive()) {
            journal->append(u"stopped "_s + text);
            co_return;
        }
        shown = text;
        journal->append(u"shown "_s + text);
    }

    std::shared_ptr<QStringList> m_journal;
    LatestRequest m_loads;
};

} // namespace

class FlowGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aliveWhileTheOwnerLivesAndTheTicketIsCurrent();
    void aFlowEndsQuietlyOnceNoLongerAlive_data();
    void aFlowEndsQuietlyOnceNoLongerAlive();
};

void FlowGuardTest::aliveWhileTheOwnerLivesAndTheTicketIsCurrent()
{
    auto owner = std::make_unique<QObject>();
    LatestRequest loads;
    const FlowGuard plain(owner.get());
    const FlowGuard older(owner.get(), loads.next());
    const FlowGuard newer(owner.get(), loads.next());
    const FlowGuard neverCurrent(owner.get(), RequestTicket());

    QVERIFY(plain.alive());
    QVERIFY(!older.alive());
    QVERIFY(newer.alive());
    QVERIFY(!neverCurrent.alive());
    QVERIFY(older.ownerAlive()); // overtaken, yet its owner is there for the flow's own bookkeeping

    owner.reset();
    QVERIFY(!plain.alive());
    QVERIFY(!newer.alive());
    QVERIFY(!newer.ownerAlive());
}

void FlowGuardTest::aFlowEndsQuietlyOnceNoLongerAlive_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing happens") << u"nothing"_s << QStringList{u"shown first"_s} << u"first"_s;
    QTest::newRow("the owner is destroyed") << u"destroy"_s << QStringList{u"stopped first"_s} << QString();
    QTest::newRow("a newer load starts") << u"newer"_s << QStringList{u"shown second"_s, u"stopped first"_s}
                                         << u"second"_s;
    QTest::newRow("the loads are invalidated") << u"invalidate"_s << QStringList{u"stopped first"_s} << QString();
    QTest::newRow("a save whose owner is destroyed") << u"destroy save"_s << QStringList{u"stopped first"_s}
                                                     << QString();
    QTest::newRow("a save while newer loads start") << u"newer save"_s
                                                    << QStringList{u"shown second"_s, u"shown first"_s} << u"first"_s;
}

void FlowGuardTest::aFlowEndsQuietlyOnceNoLongerAlive()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, journal);
    QFETCH(QString, shown);
    const auto written = std::make_shared<QStringList>();
    auto loader = std::make_unique<Loader>(written);
    const bool saving = meanwhile.endsWith(u" save"_s);
    const PendingResult<QString> first;
    QCoro::Task<> firstFlow = saving ? loader->save(first) : loader->load(first);

    if (meanwhile.startsWith(u"destroy"_s))
        loader.reset(); // the address sanitizer watches the flow's resumption from here
    else if (meanwhile == u"invalidate"_s)
        loader->invalidate();
    if (meanwhile.startsWith(u"newer"_s)) {
        const PendingResult<QString> second;
        QCoro::Task<> secondFlow = loader->load(second);
        second.complete(u"second"_s);
        awaitTask(std::move(secondFlow));
    }
    first.complete(u"first"_s);
    awaitTask(std::move(firstFlow));

    QCOMPARE(*written, journal);
    if (loader)
        QCOMPARE(loader->shown, shown);
}

QTEST_GUILESS_MAIN(FlowGuardTest)
#include "flow_guard_test.moc"
