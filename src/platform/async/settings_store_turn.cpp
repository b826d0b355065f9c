/*
 * Gives the settings stores one awaitable pause: EventLoopTurn always suspends and hands the
 * awaiting coroutine to resumeLater.
 */
#include "platform/async/settings_store_turn.h"

#include "platform/async/resume_later.h"

#include <coroutine>

namespace {

struct EventLoopTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const { resumeLater(waiter); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> settingsStoreTurn()
{
    co_await EventLoopTurn{};
}
