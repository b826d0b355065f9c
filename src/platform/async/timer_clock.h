#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// A running repeating timer; destroying it stops it, also from inside its own callback.
class ClockTimer
{
public:
    virtual ~ClockTimer();
};

// The passing of time as game flows see it: repeating timers and awaited pauses. The program runs on
// SystemTimerClock; tests step a ManualTimerClock, so a four-second animation takes no time at all.
class TimerClock
{
public:
    virtual ~TimerClock();

    // Calls onTimeout every interval, on this thread, until the returned timer is destroyed.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> startRepeating(std::chrono::milliseconds interval,
                                                                     std::function<void()> onTimeout) = 0;

    // Completes after the delay. The wait belongs to the clock, not to whoever started it: it ends even when that
    // object is gone, so the awaiting coroutine resumes, finds its guard cleared and finishes instead of staying
    // suspended for ever.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds delay) = 0;
};

// Qt's timers. Lives as long as the program (AppServices): waits started on it must be able to end.
class SystemTimerClock final : public QObject, public TimerClock
{
    Q_OBJECT

public:
    explicit SystemTimerClock(QObject *parent = nullptr);
    ~SystemTimerClock() override;

    std::unique_ptr<ClockTimer> startRepeating(std::chrono::milliseconds interval,
                                               std::function<void()> onTimeout) override;
    QCoro::Task<> sleep(std::chrono::milliseconds delay) override;
};
