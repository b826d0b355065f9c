/*
 * Simulates time for tests. Sleeps and repeating timers become entries in a shared State, each
 * stamped from one order counter that breaks ties between equal due times. advance() keeps picking
 * the earliest due entry up to its limit, sets now to it, and then resumes the waiter or runs the
 * callback. Timer handles hold the State weakly and advance() holds it strongly, so neither
 * reaches freed State.
 */
#include "platform/async/manual_timer_clock.h"

#include <algorithm>
#include <coroutine>
#include <limits>
#include <map>
#include <optional>
#include <vector>

using std::chrono::milliseconds;

struct ManualTimerClock::State {
    struct Wait {
        milliseconds due;
        quint64 order;
        std::coroutine_handle<> waiter;
    };
    struct Repeating {
        milliseconds due;
        quint64 order;
        milliseconds interval;
        std::shared_ptr<std::function<void()>> onTimeout;
    };

    milliseconds now{0};
    quint64 nextOrder = 0;
    // Ids only rise, so a stopped timer's handle never erases a later timer.
    quint64 nextTimerId = 0;
    std::vector<Wait> waits;
    std::map<quint64, Repeating> timers;
};

namespace {

class ManualClockTimer final : public ClockTimer
{
public:
    ManualClockTimer(std::weak_ptr<ManualTimerClock::State> state, quint64 id)
        : m_state(std::move(state))
        , m_id(id)
    {
    }

    ~ManualClockTimer() override
    {
        if (const auto state = m_state.lock())
            state->timers.erase(m_id);
    }

private:
    std::weak_ptr<ManualTimerClock::State> m_state;
    quint64 m_id;
};

struct WaitAwaiter {
    std::shared_ptr<ManualTimerClock::State> state;
    milliseconds delay;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // A zero delay still suspends: the wait is due at now and resumes on the next advance(),
        // even advance(0).
        state->waits.push_back({state->now + delay, state->nextOrder++, waiter});
    }
    void await_resume() const noexcept {}
};

// The earliest due entry at or before the limit: a wait (its position) or a timer (its id).
struct Next {
    milliseconds due;
    quint64 order;
    std::optional<std::size_t> wait;
    std::optional<quint64> timer;
};

std::optional<Next> nextDue(const ManualTimerClock::State &state, milliseconds limit)
{
    std::optional<Next> best;
    const auto better = [&](milliseconds due, quint64 order) {
        // Example: with limit 10, a wait due at 5 (order 3) and a timer due at 5 (order 1), the
        // timer wins on order. An entry due at 12 is never picked.
        return due <= limit && (!best || due < best->due || (due == best->due && order < best->order));
    };
    for (std::size_t i = 0; i < state.waits.size(); ++i) {
        const auto &wait = state.waits[i];
        if (better(wait.due, wait.order))
            best = Next{wait.due, wait.order, i, std::nullopt};
    }
    for (const auto &[id, timer] : state.timers) {
        if (better(timer.due, timer.order))
            best = Next{timer.due, timer.order, std::nullopt, id};
    }
    return best;
}

} // namespace

ManualTimerClock::ManualTimerClock()
    : m_state(std::make_shared<State>())
{
}

ManualTimerClock::~ManualTimerClock()
{
    // Timers go first, so the loop below only drains waits and runs no ticks.
    m_state->timers.clear();
    // A resumed coroutine may wait again; those waits end here too.
    do {
        // A wait made during a pass, or one due past its limit, is reached by a later pass.
        advance(milliseconds(std::numeric_limits<int>::max()));
    } while (!m_state->waits.empty());
}

std::unique_ptr<ClockTimer> ManualTimerClock::startRepeating(milliseconds interval, std::function<void()> onTimeout)
{
    // A zero interval would fire for ever within one advance().
    interval = std::max(interval, milliseconds(1));
    const quint64 id = m_state->nextTimerId++;
    m_state->timers.emplace(id, State::Repeating{m_state->now + interval, m_state->nextOrder++, interval,
                                                 std::make_shared<std::function<void()>>(std::move(onTimeout))});
    return std::make_unique<ManualClockTimer>(m_state, id);
}

QCoro::Task<> ManualTimerClock::sleep(milliseconds delay)
{
    // Negative delays count as zero, so no wait is due before now.
    WaitAwaiter wait{m_state, std::max(delay, milliseconds(0))};
    co_await wait;
}

milliseconds ManualTimerClock::now() const
{
    return m_state->now;
}

void ManualTimerClock::advance(milliseconds by)
{
    // Held here: a callback may destroy this clock's owner, but the state lives until we are done.
    const std::shared_ptr<State> state = m_state;
    // Example: now is 100 and a 20 ms timer is due at 110. advance(50) ticks at 110, 130 and 150,
    // and now ends at 150.
    const milliseconds limit = state->now + by;
    while (const std::optional<Next> next = nextDue(*state, limit)) {
        state->now = next->due;
        if (next->wait) {
            const std::coroutine_handle<> waiter = state->waits[*next->wait].waiter;
            // The wait is erased before it is resumed, because the resumed coroutine may add waits
            // and shift the vector.
            state->waits.erase(state->waits.begin() + std::ptrdiff_t(*next->wait));
            waiter.resume();
        } else {
            State::Repeating &timer = state->timers.at(*next->timer);
            // Rescheduled with a fresh, highest order before the callback runs, so it goes after
            // other entries due at the same time.
            timer.due += timer.interval;
            timer.order = state->nextOrder++;
            // The callback may stop its own timer: keep the function alive for the call.
            const std::shared_ptr<std::function<void()>> onTimeout = timer.onTimeout;
            (*onTimeout)();
        }
    }
    // Once nothing more is due, time still moves on to the limit.
    state->now = limit;
}

int ManualTimerClock::pendingCount() const
{
    return int(m_state->waits.size() + m_state->timers.size());
}
