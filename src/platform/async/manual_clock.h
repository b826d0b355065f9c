#pragma once

#include "platform/async/clock.h"

#include <chrono>
#include <memory>

// A clock for tests that moves only when told: advance() runs every timer tick and every wait that falls due, in
// time order (ties in the order they were scheduled), and resumes the waiting coroutines right there.
class ManualClock final : public Clock
{
public:
    ManualClock();
    // Waits still pending end here, so no coroutine is left suspended (and leaked) when a test finishes early.
    ~ManualClock() override;

    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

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
