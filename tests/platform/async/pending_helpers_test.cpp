/*
 * Checks PendingOperation, which lets callers wait for work already under way, and PendingResult,
 * a value completed from outside. Refresher shows the shared-refresh pattern. The first refresh()
 * creates an operation and awaits the server answer, while any call made meanwhile waits on that
 * operation and gets its outcome. The destructor abandons a running operation so that its waiters
 * fail. The tests drive everything by completing PendingResults by hand and awaiting tasks with
 * awaitTask. They check each outcome, the order in which waiters resume, and what happens when an
 * owner is destroyed first.
 */
#include "platform/async/abandoned_error.h"
#include "platform/async/pending_operation.h"
#include "platform/async/pending_result.h"
#include "platform/errors/app_error.h"
#include "support/test_await.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shares one refresh among its callers, as the backend client does, and may go away while it runs.
class Refresher : public QObject
{
    Q_OBJECT

public:
    explicit Refresher(PendingResult<bool> serverAnswer)
        : m_serverAnswer(std::move(serverAnswer))
    {
    }

    ~Refresher() override
    {
        // Abandoning makes the waiters of the running refresh end with AbandonedError, rather than
        // wait on an operation this object can no longer finish.
        if (m_running)
            m_running->abandon();
    }

    int refreshesStarted() const { return m_started; }

    QCoro::Task<> refresh()
    {
        // A later caller joins the running refresh and gets its outcome, AppError included,
        // without starting another, so m_started stays 1.
        if (m_running) {
            co_await PendingOperation::wait(m_running);
            co_return;
        }
        const auto operation = std::make_shared<PendingOperation>();
        // Stored before the first suspension, so a call made during the wait finds it.
        m_running = operation;
        ++m_started;
        const QPointer<Refresher> self(this);
        const bool accepted = co_await m_serverAnswer;
        // After the await the Refresher may be gone, so m_running is reset only when self
        // survived. The local operation keeps finish() reachable either way.
        if (self)
            m_running.reset();
        // Waiters get the same failure as the running caller, so one refused answer fails them
        // all.
        operation->finish(accepted ? nullptr : std::make_exception_ptr(AppError(u"refused"_s)));
        if (!accepted)
            throw AppError(u"refused"_s);
    }

private:
    PendingResult<bool> m_serverAnswer;
    std::shared_ptr<PendingOperation> m_running;
    int m_started = 0;
};

// Waits for the operation, then notes that it ran on.
QCoro::Task<> noteAfter(std::shared_ptr<PendingOperation> operation, QStringList *log, QString name)
{
    co_await PendingOperation::wait(std::move(operation));
    log->append(name);
}

QCoro::Task<int> valueOf(PendingResult<int> pending)
{
    const int value = co_await pending;
    co_return value;
}

} // namespace

class PendingHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitersShareOneOperationAndItsOutcome_data();
    void waitersShareOneOperationAndItsOutcome();
    void waitersOfAnOwnerThatGoesFirstFailInsteadOfHanging();
    void waitersResumeFromTheEventLoopAfterTheOwnerFinishes();
    void aResultTiedToItsOwnerCompletesWhenTheOwnerGoesFirst();
    void aCompletedResultIgnoresLaterCompletions();
};

void PendingHelpersTest::waitersShareOneOperationAndItsOutcome_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("finished") << true;
    QTest::newRow("failed") << false;
}

void PendingHelpersTest::waitersShareOneOperationAndItsOutcome()
{
    QFETCH(bool, accepted);
    const PendingResult<bool> answer;
    Refresher refresher(answer);

    QCoro::Task<> first = refresher.refresh();
    QCoro::Task<> second = refresher.refresh();
    answer.complete(accepted);

    if (accepted) {
        awaitTask(std::move(first));
        awaitTask(std::move(second));
    } else {
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(std::move(second)));
    }
    // Two calls and one answer start one refresh, whether the answer accepts or refuses.
    QCOMPARE(refresher.refreshesStarted(), 1);
}

void PendingHelpersTest::waitersOfAnOwnerThatGoesFirstFailInsteadOfHanging()
{
    const PendingResult<bool> answer;
    auto *refresher = new Refresher(answer);
    QCoro::Task<> running = refresher->refresh();
    QCoro::Task<> waiting = refresher->refresh();

    // Deleting the refresher while it runs abandons the operation, so waiting fails with
    // AbandonedError.
    delete refresher;

    QVERIFY_THROWS_EXCEPTION(AbandonedError, awaitTask(std::move(waiting)));
    // The running refresh ends later without touching its owner (the address sanitizer watches here).
    answer.complete(true);
    awaitTask(std::move(running));
}

// The owner finishes inside its own flow (often just before it drops its last reference or its object): the waiters
// must not run inside finish(), ahead of the rest of that flow.
void PendingHelpersTest::waitersResumeFromTheEventLoopAfterTheOwnerFinishes()
{
    auto operation = std::make_shared<PendingOperation>();
    QStringList log;
    QCoro::Task<> first = noteAfter(operation, &log, u"first"_s);
    QCoro::Task<> second = noteAfter(operation, &log, u"second"_s);

    operation->finish();
    log.append(u"owner"_s);
    operation.reset();
    // finish() did not resume the waiters on the spot: log holds only owner, even after the last
    // outside reference is dropped.
    QCOMPARE(log, QStringList{u"owner"_s});

    awaitTask(std::move(first));
    awaitTask(std::move(second));
    // The waiters run later, from the event loop, in the order they began waiting.
    QCOMPARE(log, (QStringList{u"owner"_s, u"first"_s, u"second"_s}));

    // A waiter that comes after the end does not wait at all.
    auto done = std::make_shared<PendingOperation>();
    done->finish();
    // A wait on an operation that is already finished does not suspend, so late is logged before
    // noteAfter returns.
    QCoro::Task<> late = noteAfter(done, &log, u"late"_s);
    QCOMPARE(log.last(), u"late"_s);
    awaitTask(std::move(late));
}

void PendingHelpersTest::aResultTiedToItsOwnerCompletesWhenTheOwnerGoesFirst()
{
    auto *owner = new QObject;
    const PendingResult<int> result;
    // If owner is destroyed before the result completes, the result completes with -1.
    result.completeWhenDestroyed(owner, -1);
    QCoro::Task<int> waiting = valueOf(result);

    delete owner;

    QCOMPARE(awaitTask(std::move(waiting)), -1);
}

void PendingHelpersTest::aCompletedResultIgnoresLaterCompletions()
{
    auto owner = std::make_unique<QObject>();
    const PendingResult<int> result;
    result.completeWhenDestroyed(owner.get(), -1);
    result.complete(7);
    owner.reset();
    result.complete(8);
    QVERIFY(result.isCompleted());
    // The first completion wins: 7 stays, despite the owner's destruction, which would give -1,
    // and despite complete(8).
    QCOMPARE(awaitTask(valueOf(result)), 7);
}

QTEST_GUILESS_MAIN(PendingHelpersTest)
#include "pending_helpers_test.moc"
