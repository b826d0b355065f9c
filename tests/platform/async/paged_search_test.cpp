/*
 * Checks PagedSearch<int>, which loads a page of rows through a fetch callback given an offset and
 * tells its owner of each change. The Search fixture wires that callback to Fetches: every fetch
 * records its offset and a PendingResult that the test completes later. answered() turns an empty
 * optional into a thrown std::runtime_error. The tests answer fetches by call index, in any order,
 * then read page, rows, totalCount, errorText and isLoading. This way they check the move back
 * from a page past the end, that the newest load decides what is shown, and what a failed load
 * does to the rows.
 */
#include "platform/async/paged_search.h"
#include "platform/async/pending_result.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Answer = std::optional<PagedRows<int>>; // none: the fetch fails

// A repository in miniature: each fetch is noted with its offset and waits for the test to answer it.
struct Fetches {
    QList<qint64> offsets;
    QList<PendingResult<Answer>> answers;

    // call is the fetch's index in calling order across the whole test. offsets may be cleared
    // mid-test while answers is not, so the indexes stay valid.
    void answer(qsizetype call, Answer answer) { answers.at(call).complete(std::move(answer)); }
};

QCoro::Task<PagedRows<int>> answered(PendingResult<Answer> pending)
{
    Answer answer = co_await pending;
    if (!answer)
        throw std::runtime_error("the link is down");
    co_return std::move(*answer);
}

// Rows hold their own indices. For example, rowsAt(20, 5, 25) gives 20 to 24 with a total of 25. A
// count of 0 gives an empty page that still reports a total.
PagedRows<int> rowsAt(qint64 first, qint64 count, qint64 total)
{
    PagedRows<int> page;
    for (qint64 row = first; row < first + count; ++row)
        page.rows.append(int(row));
    page.totalCount = total;
    return page;
}

struct Search {
    // Declared before search, so owner and fetches are built before search and destroyed after it,
    // and the fetch lambda's use of fetches stays valid.
    QObject owner;
    Fetches fetches;
    int changes = 0;
    PagedSearch<int> search;

    explicit Search(PagedSearch<int>::Options options)
        : search(
            owner, std::move(options),
            [this](qint64 offset) {
                // The test completes, by index, the copy stored in answers.
                PendingResult<Answer> pending;
                fetches.offsets.append(offset);
                fetches.answers.append(pending);
                return answered(pending);
            },
            [this] { ++changes; })
    {
    }
};

} // namespace

class PagedSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPagePastTheEndGivesWayToTheLastPageOnce_data();
    void aPagePastTheEndGivesWayToTheLastPageOnce();
    void theNewestLoadDecidesWhatIsShown();
    void aFailedLoadEmptiesTheListOrKeepsIt_data();
    void aFailedLoadEmptiesTheListOrKeepsIt();
};

void PagedSearchTest::aPagePastTheEndGivesWayToTheLastPageOnce_data()
{
    // With ten rows a page, page 4 starts at row 40. Cut to 25 rows, that page is past the end,
    // and the last page is (25 - 1) / 10 = 2, at offset 20.
    QTest::addColumn<qint64>("shrunkTotal");
    QTest::addColumn<bool>("firstPageWhenNothingLeft");
    QTest::addColumn<qint64>("totalOnTheWay"); // the total the move's own load answers
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<qint64>("page");

    // Ten a page, the list read at page 4 (offset 40) when it shrinks.
    QTest::newRow("shrunk to 25: the last page, 2")
        << qint64(25) << true << qint64(25) << QList<qint64>{40, 20} << qint64(2);
    // The move's own load answers a total of 5, which would put page 2 past the end too. Still no
    // second move follows: the offsets stay 40 and 20, and the page stays 2.
    QTest::newRow("shrunk again meanwhile: no second move")
        << qint64(25) << true << qint64(5) << QList<qint64>{40, 20} << qint64(2);
    // A total of 0 with firstPageWhenNothingLeft moves to page 0 at offset 0.
    QTest::newRow("nothing left: the first page")
        << qint64(0) << true << qint64(0) << QList<qint64>{40, 0} << qint64(0);
    // With firstPageWhenNothingLeft false, an empty total leaves the page at 4, and no fetch
    // follows the one at 40.
    QTest::newRow("nothing left, told to stay: no further load")
        << qint64(0) << false << qint64(0) << QList<qint64>{40} << qint64(4);
}

void PagedSearchTest::aPagePastTheEndGivesWayToTheLastPageOnce()
{
    QFETCH(qint64, shrunkTotal);
    QFETCH(bool, firstPageWhenNothingLeft);
    QFETCH(qint64, totalOnTheWay);
    QFETCH(QList<qint64>, offsets);
    QFETCH(qint64, page);

    Search s({.pageSize = 10, .firstPageWhenNothingLeft = firstPageWhenNothingLeft});
    s.search.reload(true);
    s.fetches.answer(0, rowsAt(0, 10, 100));
    // Reaches page 4 with a total of 100, each step first waiting for the previous load to end.
    for (int step = 1; step <= 4; ++step) {
        QTRY_VERIFY(!s.search.isLoading());
        s.search.goToNextPage();
        s.fetches.answer(step, rowsAt(step * 10, 10, 100));
    }
    QTRY_VERIFY(!s.search.isLoading());
    QCOMPARE(s.search.page(), qint64(4));
    s.fetches.offsets.clear();
    // first is the index the next fetch gets, since answers keeps every fetch from the walk to
    // page 4.
    const qsizetype first = s.fetches.answers.size();

    // A load's task ends with the move it makes, so once it has ended no further load can start.
    bool ended = false;
    QCoro::connect(s.search.load(false), &s.owner, [&ended] { ended = true; });
    s.fetches.answer(first, rowsAt(0, 0, shrunkTotal));
    // Only rows that move wait for the second fetch. That fetch is answered with up to ten rows
    // from the new offset and the total totalOnTheWay.
    if (offsets.size() > 1) {
        QTRY_COMPARE(s.fetches.answers.size(), first + 2);
        s.fetches.answer(first + 1, rowsAt(offsets.at(1), qMin<qint64>(10, totalOnTheWay), totalOnTheWay));
    }
    QTRY_VERIFY(ended);
    QVERIFY(!s.search.isLoading());
    QCOMPARE(s.fetches.offsets, offsets);
    QCOMPARE(s.search.page(), page);
    // The total shown is the last one answered: the move's total when a move happened, otherwise
    // the shrunk total.
    QCOMPARE(s.search.totalCount(), offsets.size() > 1 ? totalOnTheWay : shrunkTotal);
}

void PagedSearchTest::theNewestLoadDecidesWhatIsShown()
{
    Search s({.pageSize = 10});
    bool olderEnded = false;
    // The older load stays unanswered while reload(true) starts a newer one as fetch 1.
    QCoro::connect(s.search.load(true), &s.owner, [&olderEnded] { olderEnded = true; });
    s.search.reload(true);
    QCOMPARE(s.fetches.answers.size(), 2);
    s.fetches.answer(1, rowsAt(100, 3, 3));
    QTRY_VERIFY(!s.search.isLoading());
    s.fetches.answer(0, rowsAt(0, 5, 5)); // the older answer, arriving last
    QTRY_VERIFY(olderEnded); // it has had its say
    // Rows and total still come from the newer answer, so the older answer, arriving later,
    // changed nothing.
    QCOMPARE(s.search.rows(), (QList<int>{100, 101, 102}));
    QCOMPARE(s.search.totalCount(), qint64(3));
}

void PagedSearchTest::aFailedLoadEmptiesTheListOrKeepsIt_data()
{
    QTest::addColumn<bool>("keepRowsOnFailure");
    QTest::addColumn<QString>("failureText"); // empty: none
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("emptied, with the section's sentence") << false << u"تعذر التحميل."_s << QList<int>{};
    QTest::newRow("kept, the owner tells") << true << QString() << QList<int>{0, 1};
}

void PagedSearchTest::aFailedLoadEmptiesTheListOrKeepsIt()
{
    QFETCH(bool, keepRowsOnFailure);
    QFETCH(QString, failureText);
    QFETCH(QList<int>, rows);
    // An empty column means the options get no failure text, and errorText is expected to stay
    // empty.
    const std::optional<QString> expectedText = failureText.isEmpty() ? std::nullopt : std::optional(failureText);

    Search s({.pageSize = 10, .failureText = expectedText, .keepRowsOnFailure = keepRowsOnFailure});
    QStringList failures;
    // onFailed receives the exception's message, here the one answered() throws.
    s.search.onFailed = [&failures](const QString &error) { failures.append(error); };
    s.search.reload(true);
    s.fetches.answer(0, rowsAt(0, 2, 2));
    QTRY_VERIFY(!s.search.isLoading());
    QVERIFY(!s.search.errorText());

    // A second reload, after rows 0 and 1 are shown; its fetch is answered as failed.
    s.search.reload(false);
    s.fetches.answer(1, std::nullopt);
    QTRY_VERIFY(!s.search.isLoading());
    // With keepRowsOnFailure, rows 0 and 1 stay. Otherwise the list is emptied and errorText shows
    // the configured text.
    QCOMPARE(s.search.rows(), rows);
    QCOMPARE(s.search.errorText(), expectedText);
    QCOMPARE(failures, QStringList{u"the link is down"_s});
}

QTEST_GUILESS_MAIN(PagedSearchTest)
#include "paged_search_test.moc"
