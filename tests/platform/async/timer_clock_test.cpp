/*
 * Checks the TimerClock interface with two clocks. ManualTimerClock moves its time only when
 * advance() is called, and SystemTimerClock runs on real Qt timers. sleep() suspends a coroutine
 * until the delay has passed. startRepeating() returns a ClockTimer that ticks every period while
 * it is held. The helpers log names, plus the manual clock's time at which each wait ended, so the
 * tests can compare order and timing.
 */
#include "platform/async/timer_clock.h"
#include "platform/async/manual_timer_clock.h"
#include "support/test_await.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// Notes the clock's time when its wait ends.
QCoro::Task<> noteAfter(TimerClock &clock, milliseconds delay, QStringList &log, QString name, ManualTimerClock *manual)
{
    co_await clock.sleep(delay);
    // With manual null, the time is not read and -1 is logged.
    log.append(name + u'@' + QString::number(manual ? manual->now().count() : -1));
}

QCoro::Task<> waitTwice(TimerClock &clock, QStringList &log)
{
    co_await clock.sleep(10ms);
    log.append(QStringLiteral("first"));
    co_await clock.sleep(10ms);
    log.append(QStringLiteral("second"));
}

} // namespace

class TimerClockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsAndTicksRunInTimeOrderAsTheClockAdvances();
    void aTimerStoppedInsideItsOwnTickTicksNoMore();
    void aWaitStartedByAResumedWaitRunsInTheSameAdvance();
    void waitsStillPendingEndWhenTheClockGoes();
    void theSystemClockWaitsAndRepeatsOnQtTimers();
};

void TimerClockTest::waitsAndTicksRunInTimeOrderAsTheClockAdvances()
{
    ManualTimerClock clock;
    QStringList log;
    noteAfter(clock, 250ms, log, QStringLiteral("late"), &clock);
    noteAfter(clock, 100ms, log, QStringLiteral("early"), &clock);
    noteAfter(clock, 100ms, log, QStringLiteral("early-second"), &clock);
    const std::unique_ptr<ClockTimer> timer =
        clock.startRepeating(100ms, [&] { log.append(u"tick@"_s + QString::number(clock.now().count())); });

    // 99ms fires nothing. The next 201ms reach 300ms and fire everything due up to then, ticks
    // included.
    clock.advance(99ms);
    QVERIFY(log.isEmpty());
    clock.advance(201ms);

    // Entries due at the same moment run in the order they were scheduled.
    QCOMPARE(log, (QStringList{u"early@100"_s, u"early-second@100"_s, u"tick@100"_s, u"tick@200"_s,
                               u"late@250"_s, u"tick@300"_s}));
    // The one pending entry is the repeating timer, since all three waits are done.
    QCOMPARE(clock.now(), 300ms);
    QCOMPARE(clock.pendingCount(), 1);
}

void TimerClockTest::aTimerStoppedInsideItsOwnTickTicksNoMore()
{
    ManualTimerClock clock;
    int ticks = 0;
    std::unique_ptr<ClockTimer> timer;
    // The timer is destroyed inside its third tick, at 3s, and the rest of the advance to 10s
    // fires no more.
    timer = clock.startRepeating(1s, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    clock.advance(10s);
    QCOMPARE(ticks, 3);
    QCOMPARE(clock.pendingCount(), 0);
}

void TimerClockTest::aWaitStartedByAResumedWaitRunsInTheSameAdvance()
{
    ManualTimerClock clock;
    QStringList log;
    waitTwice(clock, log);
    // The first wait ends at 10ms with the clock reading 10, so the second is due at 20ms, past
    // 15. Five more milliseconds finish it.
    clock.advance(15ms);
    QCOMPARE(log, QStringList{u"first"_s});
    clock.advance(5ms);
    QCOMPARE(log, (QStringList{u"first"_s, u"second"_s}));
}

void TimerClockTest::waitsStillPendingEndWhenTheClockGoes()
{
    QStringList log;
    {
        ManualTimerClock clock;
        waitTwice(clock, log);
        noteAfter(clock, 1h, log, QStringLiteral("hour"), nullptr);
    }
    // Destroying the clock ends every pending wait: both of waitTwice's sleeps and the hour wait
    // are logged before the block closes.
    QCOMPARE(log, (QStringList{u"first"_s, u"second"_s, u"hour@-1"_s}));
}

void TimerClockTest::theSystemClockWaitsAndRepeatsOnQtTimers()
{
    SystemTimerClock clock;
    QStringList log;
    awaitTask(waitTwice(clock, log), 10s);
    QCOMPARE(log, (QStringList{u"first"_s, u"second"_s}));

    int ticks = 0;
    std::unique_ptr<ClockTimer> timer;
    timer = clock.startRepeating(5ms, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    QTRY_COMPARE(ticks, 3);
    // A later timer firing shows time has passed in which a surviving first timer would have ticked again.
    bool later = false;
    const std::unique_ptr<ClockTimer> laterTimer = clock.startRepeating(40ms, [&] { later = true; });
    QTRY_VERIFY(later);
    // ticks is still 3 after the 40ms timer fired, so the reset stopped the 5ms timer.
    QCOMPARE(ticks, 3);
}

QTEST_GUILESS_MAIN(TimerClockTest)
#include "timer_clock_test.moc"
