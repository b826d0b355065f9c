#include "platform/async/timer_clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

class QtClockTimer final : public ClockTimer
{
public:
    QtClockTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout)
        : m_timer(new QTimer)
    {
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onTimeout));
        m_timer->start();
    }

    ~QtClockTimer() override
    {
        // We may be inside the timer's own timeout: deleting it there is not allowed, so it goes quiet now and
        // is deleted by the event loop.
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

} // namespace

ClockTimer::~ClockTimer() = default;

TimerClock::~TimerClock() = default;

SystemTimerClock::SystemTimerClock(QObject *parent)
    : QObject(parent)
{
}

SystemTimerClock::~SystemTimerClock() = default;

std::unique_ptr<ClockTimer> SystemTimerClock::startRepeating(std::chrono::milliseconds interval,
                                                        std::function<void()> onTimeout)
{
    return std::make_unique<QtClockTimer>(interval, std::move(onTimeout));
}

QCoro::Task<> SystemTimerClock::sleep(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
}
