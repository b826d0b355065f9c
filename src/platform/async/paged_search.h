#pragma once

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/latest_request.h"
#include "platform/async/pending_result.h"
#include "platform/async/timer_clock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// One page of rows and how many match in all, as a fetch answers.
template <typename Row>
struct PagedRows {
    QList<Row> rows;
    qint64 totalCount = 0;
};

// The run a searchable, paged list repeats: a load of the page asked for, the newest load deciding what is shown; a
// search that waits for a pause in the typing (on the TimerClock) before it loads the first page; a page past the end
// (the list shrank under a filter) replaced by the last page, loaded once; the loading and busy flags and the failure
// text. The owner (a controller) keeps its filters and the repository call behind `fetch`, and announces every change
// through `changed`.
//
// The owner holds its PagedSearch as a member: every flow here is guarded by the owner's life, so it ends quietly
// once the owner is gone.
template <typename Row>
class PagedSearch
{
public:
    // One page from the repository, at the offset given; what it throws is a failed load. A plain function, no
    // coroutine of its own: it hands the repository's task to pagedRows() (below), so nothing of the owner is held
    // across the wait.
    using Fetch = std::function<QCoro::Task<PagedRows<Row>>(qint64 offset)>;

    struct Options {
        qint64 pageSize = 1;
        // The pause after the last change of the search text; searchAfterPause() needs the clock.
        std::chrono::milliseconds searchDelay{0};
        TimerClock *clock = nullptr;
        // The text a failed load shows (none: the failure is the owner's to tell, through onFailed).
        std::optional<QString> failureText;
        // A failed load keeps the rows shown instead of emptying the list.
        bool keepRowsOnFailure = false;
        // With nothing left at all, a page past the end moves to the first page; otherwise it stays there, empty.
        bool firstPageWhenNothingLeft = true;
    };

    PagedSearch(QObject &owner, Options options, Fetch fetch, std::function<void()> changed)
        : m_owner(owner)
        , m_options(std::move(options))
        , m_fetch(std::move(fetch))
        , m_changed(std::move(changed))
    {
    }

    PagedSearch(const PagedSearch &) = delete;
    PagedSearch &operator=(const PagedSearch &) = delete;
    // A write still waiting for its turn hears that the owner is going: its guard then ends it.
    ~PagedSearch()
    {
        for (const PendingResult<bool> &turn : std::exchange(m_turns, {}))
            turn.complete(false);
    }

    const QList<Row> &rows() const { return m_rows; }
    qint64 page() const { return m_page; }
    qint64 totalCount() const { return m_totalCount; }
    // Whether the last load that ended read the total: false before the first one ends and after a failed one, when
    // totalCount() is no number that was read.
    bool isTotalCountRead() const { return m_totalCountRead; }
    qint64 lastPage() const { return m_totalCount > 0 ? (m_totalCount - 1) / m_options.pageSize : 0; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    bool canGoToPreviousPage() const { return m_page > 0; }
    bool canGoToNextPage() const { return m_page < lastPage(); }

    // Loads the current page (the first with resetPage). Nothing is thrown.
    QCoro::Task<> load(bool resetPage = false) { return loadPage(resetPage, false); }
    // The same, run in the background.
    void reload(bool resetPage = false) { detach(&m_owner, load(resetPage)); }
    // Loads the first page once the search text has rested for the pause; a newer change starts the pause again.
    void searchAfterPause() { detach(&m_owner, pauseThenSearch(m_searches.next())); }
    void goToPreviousPage()
    {
        if (!canGoToPreviousPage())
            return;
        --m_page;
        reload(false);
    }
    void goToNextPage()
    {
        if (!canGoToNextPage())
            return;
        ++m_page;
        reload(false);
    }

    // A write on the rows is under way: the owner asks no second one meanwhile.
    void setBusy(bool busy)
    {
        if (m_busy == busy)
            return;
        m_busy = busy;
        if (!busy) {
            for (const PendingResult<bool> &turn : std::exchange(m_turns, {}))
                turn.complete(true);
        }
        m_changed();
    }

    // A write's start: it waits for the write under way (and the reload after it) to end, then marks the search busy
    // itself. A click on a control built before the busy mark rose is carried out after the write before it, never
    // dropped. The caller asks its own guard afterwards: the owner may be gone by then.
    QCoro::Task<> takeTurn()
    {
        const FlowGuard guard(&m_owner);
        while (m_busy) {
            const PendingResult<bool> turn;
            m_turns.append(turn);
            co_await turn;
            if (!guard.alive())
                co_return;
        }
        setBusy(true);
    }

    // Run when a load's rows are shown (the owner keeps its selection among them), and when a load failed, with the
    // error's own text (for the log), before the change is announced.
    std::function<void()> onShown;
    std::function<void(const QString &error)> onFailed;

private:
    QCoro::Task<> loadPage(bool resetPage, bool movedFromPastTheEnd)
    {
        const FlowGuard guard(&m_owner, m_loads.next());
        if (resetPage)
            m_page = 0;
        m_loading = true;
        m_errorText.reset();
        m_changed();

        std::optional<PagedRows<Row>> answer;
        QString failure;
        try {
            answer = co_await m_fetch(m_page * m_options.pageSize);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!guard.alive())
            co_return; // gone, or a newer load owns the page now

        if (answer) {
            const qint64 last = answer->totalCount > 0 ? (answer->totalCount - 1) / m_options.pageSize : 0;
            const bool nothingLeft = answer->totalCount == 0;
            if (m_page > last && !movedFromPastTheEnd && (!nothingLeft || m_options.firstPageWhenNothingLeft)) {
                // The list shrank below this page (a switch or a delete under a filter): the last page instead.
                m_page = last;
                co_await loadPage(false, true);
                co_return;
            }
            m_rows = std::move(answer->rows);
            m_totalCount = answer->totalCount;
            m_totalCountRead = true;
            if (onShown)
                onShown();
        } else {
            if (!m_options.keepRowsOnFailure) {
                m_rows.clear();
                m_totalCount = 0;
            }
            m_totalCountRead = false;
            m_errorText = m_options.failureText;
            if (onFailed)
                onFailed(failure);
        }
        m_loading = false;
        m_changed();
    }

    QCoro::Task<> pauseThenSearch(RequestTicket searchTicket)
    {
        const FlowGuard guard(&m_owner, std::move(searchTicket));
        co_await m_options.clock->sleep(m_options.searchDelay);
        if (!guard.alive())
            co_return; // gone, or typed on since
        co_await load(true);
    }

    QObject &m_owner;
    Options m_options;
    Fetch m_fetch;
    std::function<void()> m_changed;
    QList<Row> m_rows;
    std::optional<QString> m_errorText;
    qint64 m_page = 0;
    qint64 m_totalCount = 0;
    bool m_totalCountRead = false;
    bool m_loading = true;
    bool m_busy = false;
    QList<PendingResult<bool>> m_turns; // writes waiting for the busy mark to drop
    LatestRequest m_loads; // the newest load owns the page
    LatestRequest m_searches; // the newest change of the search text owns the pause
};

// The rows and the total of a repository's page record, for a PagedSearch's fetch:
//   [this](qint64 offset) { return pagedRows(m_repository.getUsers(offset, m_search), &UserPage::users,
//                                            &UserPage::totalCount); }
template <typename Result, typename Row>
QCoro::Task<PagedRows<Row>> pagedRows(QCoro::Task<Result> fetching, QList<Row> Result::*rows, qint64 Result::*total)
{
    Result result = co_await std::move(fetching);
    co_return PagedRows<Row>{std::move(result.*rows), result.*total};
}

// A list that comes whole (no total of its own): one page of everything it holds.
template <typename Row>
QCoro::Task<PagedRows<Row>> pagedRows(QCoro::Task<QList<Row>> fetching)
{
    QList<Row> rows = co_await std::move(fetching);
    const qint64 count = rows.size();
    co_return PagedRows<Row>{std::move(rows), count};
}
