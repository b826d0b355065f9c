#pragma once

#include "platform/async/timer_clock.h"

#include <chrono>
#include <memory>

// A clock for tests that moves only when told: advance() runs every timer tick and every wait that falls due, in
// time order (ties in the order they were scheduled), and resumes the waiting coroutines right there.
class ManualTimerClock final : public TimerClock
{
public:
    ManualTimerClock();
    // Waits still pending end here, so no coroutine is left suspended (and leaked) when a test finishes early.
    ~ManualTimerClock() override;

    ManualTimerClock(const ManualTimerClock &) = delete;
    ManualTimerClock &operator=(const ManualTimerClock &) = delete;

    std::unique_ptr<ClockTimer> startRepeating(std::chrono::milliseconds interval,
                                               std::function<void()> onTimeout) override;
    QCoro::Task<> sleep(std::chrono::milliseconds delay) override;

    // Time since the clock was made.
    std::chrono::milliseconds now() const;
    void advance(std::chrono::milliseconds by);
    // Waits and running timers.
    int pendingCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
