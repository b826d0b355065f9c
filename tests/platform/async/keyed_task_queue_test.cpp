/*
 * Checks that KeyedTaskQueue runs the jobs of one key one after another, while jobs of different
 * keys do not wait on each other. Each job comes from job(), which wraps recordedJob: it notes its
 * start in a Journal, waits on an optional Latch until the test releases it, notes its finish,
 * then returns its name or throws. The tests compare the started and finished lists to see when
 * the queue let each job begin. They await the returned tasks with awaitTask to read results or
 * errors. Jobs are queued before their latch is released, so a later job's start can be checked
 * while the first is held.
 */
#include "platform/async/keyed_task_queue.h"

#include "platform/errors/app_error.h"
#include "support/test_await.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds a job back until the test lets it go.
class Latch : public QObject
{
    Q_OBJECT

public:
    bool isReleased() const { return m_released; }
    void release()
    {
        m_released = true;
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();

private:
    // Lets a job that starts after release() skip the wait, since released() was already emitted
    // and will not come again.
    bool m_released = false;
};

struct Journal {
    QStringList started;
    QStringList finished;
};

// started is appended before the first suspension, so a job the queue has begun shows up at once
// even while its latch holds it. finished is appended before the throw, so a failing job still
// counts as finished.
QCoro::Task<QString> recordedJob(Latch *latch, Journal *journal, QString name, bool fail)
{
    journal->started.append(name);
    // The flag is checked first: waiting on released() after the latch was already released would
    // never resume.
    if (latch && !latch->isReleased())
        co_await qCoro(latch, &Latch::released);
    journal->finished.append(name);
    if (fail)
        throw AppError(u"failed: "_s + name);
    co_return name;
}

// Captures by value so the queue can call the factory later. The job body runs only when the queue
// invokes it, which is what lets started show when the queue began a job. latch and journal must
// outlive that call.
std::function<QCoro::Task<QString>()> job(Latch *latch, Journal *journal, const QString &name, bool fail = false)
{
    return [latch, journal, name, fail] { return recordedJob(latch, journal, name, fail); };
}

} // namespace

class KeyedTaskQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLaterJobOfTheSameKeyStartsOnlyAfterTheEarlierOneFinished();
    void jobsOfDifferentKeysDoNotWaitForEachOther();
    void aFailedJobPassesItsErrorOnAndLetsTheNextOneRun();
    void announcesIdleOnceTheLastJobOfAKeyFinished();
    void destroyingTheQueueMidJobLetsTheRunningJobFinishAndEndsTheWaitingOnes();
};

void KeyedTaskQueueTest::aLaterJobOfTheSameKeyStartsOnlyAfterTheEarlierOneFinished()
{
    KeyedTaskQueue queue;
    Latch slowFirst;
    Journal journal;

    QCoro::Task<QString> older = queue.run<QString>(u"user-1"_s, job(&slowFirst, &journal, u"older"_s));
    QCoro::Task<QString> newer = queue.run<QString>(u"user-1"_s, job(nullptr, &journal, u"newer"_s));

    // The newer job would finish at once; it must not even start while the older one runs.
    QCOMPARE(journal.started, QStringList{u"older"_s});
    // pendingCount counts the running job as well as the waiting one: one held plus one queued
    // gives 2.
    QCOMPARE(queue.pendingCount(u"user-1"_s), 2);

    slowFirst.release();
    // Awaiting newer first still works: the queue starts it only after older has ended, so older
    // is done by then.
    QCOMPARE(awaitTask(std::move(newer)), u"newer"_s);
    QCOMPARE(awaitTask(std::move(older)), u"older"_s);
    QCOMPARE(journal.finished, (QStringList{u"older"_s, u"newer"_s}));
    QVERIFY(queue.isIdle(u"user-1"_s));
}

void KeyedTaskQueueTest::jobsOfDifferentKeysDoNotWaitForEachOther()
{
    KeyedTaskQueue queue;
    Latch blocked;
    Journal journal;

    QCoro::Task<QString> first = queue.run<QString>(u"user-1"_s, job(&blocked, &journal, u"user-1"_s));
    QCoro::Task<QString> second = queue.run<QString>(u"user-2"_s, job(nullptr, &journal, u"user-2"_s));

    // user-2's job has no latch and has already finished while user-1's is still held, so it was
    // not queued behind the other key.
    QCOMPARE(journal.finished, QStringList{u"user-2"_s});
    QVERIFY(queue.isIdle(u"user-2"_s));
    QVERIFY(!queue.isIdle(u"user-1"_s));

    blocked.release();
    QCOMPARE(awaitTask(std::move(first)), u"user-1"_s);
    awaitTask(std::move(second));
}

void KeyedTaskQueueTest::aFailedJobPassesItsErrorOnAndLetsTheNextOneRun()
{
    KeyedTaskQueue queue;
    Latch latch;
    Journal journal;

    // The failing job is held so that next is queued behind it before it throws.
    QCoro::Task<QString> failing = queue.run<QString>(u"user-1"_s, job(&latch, &journal, u"failing"_s, true));
    QCoro::Task<QString> next = queue.run<QString>(u"user-1"_s, job(nullptr, &journal, u"next"_s));
    latch.release();

    // The caller of run() gets the job's AppError, and the queue still starts next afterwards and
    // ends idle.
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(std::move(failing)));
    QCOMPARE(awaitTask(std::move(next)), u"next"_s);
    QCOMPARE(journal.finished, (QStringList{u"failing"_s, u"next"_s}));
    QVERIFY(queue.isIdle(u"user-1"_s));
}

void KeyedTaskQueueTest::announcesIdleOnceTheLastJobOfAKeyFinished()
{
    KeyedTaskQueue queue;
    QSignalSpy idle(&queue, &KeyedTaskQueue::idle);
    Latch latch;
    Journal journal;

    QCoro::Task<QString> first = queue.run<QString>(u"user-1"_s, job(&latch, &journal, u"first"_s));
    QCoro::Task<QString> second = queue.run<QString>(u"user-1"_s, job(nullptr, &journal, u"second"_s));
    // No idle while jobs of the key remain.
    QCOMPARE(idle.count(), 0);

    latch.release();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    // One idle for two jobs: it comes when the key's last job ends, not after each job, and
    // carries the key as its first argument.
    QCOMPARE(idle.count(), 1);
    QCOMPARE(idle.first().first().toString(), u"user-1"_s);
}

void KeyedTaskQueueTest::destroyingTheQueueMidJobLetsTheRunningJobFinishAndEndsTheWaitingOnes()
{
    auto queue = std::make_unique<KeyedTaskQueue>();
    Latch latch;
    Journal journal;
    // Three jobs on one key: running is held by the latch, and the other two wait behind it.
    QCoro::Task<QString> running = queue->run<QString>(u"user-1"_s, job(&latch, &journal, u"running"_s));
    QCoro::Task<QString> waiting = queue->run<QString>(u"user-1"_s, job(nullptr, &journal, u"waiting"_s));
    QCoro::Task<QString> last = queue->run<QString>(u"user-1"_s, job(nullptr, &journal, u"last"_s));

    queue.reset();   // the owner leaves while a write is in flight

    // The jobs behind it never start: the owner they would work for is gone.
    QVERIFY_THROWS_EXCEPTION(AbandonedError, awaitTask(std::move(waiting)));
    QVERIFY_THROWS_EXCEPTION(AbandonedError, awaitTask(std::move(last)));
    // The running one ends on its own, without the queue (the address sanitizer watches here).
    latch.release();
    // The running job completes with its own value after the queue is gone.
    QCOMPARE(awaitTask(std::move(running)), u"running"_s);
    // started holds only running, so neither waiting job began after the queue went away.
    QCOMPARE(journal.started, QStringList{u"running"_s});
}

QTEST_GUILESS_MAIN(KeyedTaskQueueTest)
#include "keyed_task_queue_test.moc"
