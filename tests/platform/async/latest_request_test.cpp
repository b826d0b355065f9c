/*
 * Checks LatestRequest and RequestTicket. Each next() issues a ticket that stays current only
 * until a later next() or supersede(), and a ticket can still be asked after its LatestRequest is
 * gone. FilteredList shows how a page uses them: a load takes a ticket before awaiting its answer,
 * and it shows the rows only if the list still exists and its ticket is still current. The tests
 * complete the answers in chosen orders and count how often rows are shown, so a stale answer is
 * seen to change nothing.
 */
#include "platform/async/latest_request.h"
#include "platform/async/pending_result.h"
#include "support/test_await.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A list that loads by filter, as a page does: each load awaits its answer, and only the latest may show.
class FilteredList : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<> load(PendingResult<QStringList> answer)
    {
        const QPointer<FilteredList> self(this);
        // The ticket is taken before suspending, so a load started later gets a newer one.
        const RequestTicket ticket = m_loads.next();
        const QStringList rows = co_await answer;
        // Both checks follow the await. self catches a deleted list, and because of the
        // short-circuit its ticket and members are then not read. The ticket catches a newer load
        // or an invalidate().
        if (!self || !ticket.isCurrent())
            co_return;
        shown = rows;
        ++shownCount;
    }

    // Whatever is under way read the data before this change.
    void invalidate() { m_loads.supersede(); }

    QStringList shown;
    int shownCount = 0;

private:
    LatestRequest m_loads;
};

} // namespace

class LatestRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticketsFollowTheLatestTaken();
    void onlyTheLatestLoadShows_data();
    void onlyTheLatestLoadShows();
    void aSupersededLoadShowsNothing();
    void aTicketOutlivesItsOwner();
};

void LatestRequestTest::ticketsFollowTheLatestTaken()
{
    LatestRequest latest;
    // A default ticket belongs to no LatestRequest and is never current.
    QVERIFY(!RequestTicket().isCurrent());

    const RequestTicket first = latest.next();
    const RequestTicket alongside = latest.current();
    QVERIFY(first.isCurrent());
    QVERIFY(alongside.isCurrent()); // current() overtakes nothing

    const RequestTicket second = latest.next();
    QVERIFY(!first.isCurrent());
    QVERIFY(!alongside.isCurrent());
    QVERIFY(second.isCurrent());

    // supersede() makes every issued ticket stale, yet current() afterwards yields one that is
    // current.
    latest.supersede();
    QVERIFY(!second.isCurrent());
    QVERIFY(latest.current().isCurrent());
}

void LatestRequestTest::onlyTheLatestLoadShows_data()
{
    QTest::addColumn<bool>("olderAnswersLast");
    QTest::newRow("answers in order") << false;
    QTest::newRow("older answer arrives last") << true;
}

void LatestRequestTest::onlyTheLatestLoadShows()
{
    QFETCH(bool, olderAnswersLast);
    FilteredList list;
    const PendingResult<QStringList> older;
    const PendingResult<QStringList> newer;
    QCoro::Task<> olderLoad = list.load(older);
    QCoro::Task<> newerLoad = list.load(newer);

    // Both loads take their tickets before either answer arrives, so older's ticket is already
    // stale when a comes. In either order only b is shown, and only once.
    if (olderAnswersLast) {
        newer.complete({u"b"_s});
        awaitTask(std::move(newerLoad));
        older.complete({u"a"_s});
        awaitTask(std::move(olderLoad));
    } else {
        older.complete({u"a"_s});
        awaitTask(std::move(olderLoad));
        newer.complete({u"b"_s});
        awaitTask(std::move(newerLoad));
    }

    QCOMPARE(list.shown, QStringList{u"b"_s});
    QCOMPARE(list.shownCount, 1);
}

void LatestRequestTest::aSupersededLoadShowsNothing()
{
    FilteredList list;
    const PendingResult<QStringList> answer;
    QCoro::Task<> load = list.load(answer);

    // invalidate() stales the ticket of the pending load, so the answer that follows is dropped.
    list.invalidate();
    answer.complete({u"stale"_s});
    awaitTask(std::move(load));

    QCOMPARE(list.shownCount, 0);
}

void LatestRequestTest::aTicketOutlivesItsOwner()
{
    auto latest = std::make_unique<LatestRequest>();
    const RequestTicket ticket = latest->next();
    latest.reset();
    // Asked after its LatestRequest is destroyed, the ticket reports not current.
    QVERIFY(!ticket.isCurrent());

    // A page closed while its load waits: the load ends without showing (the address sanitizer watches here).
    auto *list = new FilteredList;
    const PendingResult<QStringList> answer;
    QCoro::Task<> load = list->load(answer);
    // The list goes before its answer arrives, so the load ends at the self check.
    delete list;
    answer.complete({u"late"_s});
    awaitTask(std::move(load));
}

QTEST_GUILESS_MAIN(LatestRequestTest)
#include "latest_request_test.moc"
