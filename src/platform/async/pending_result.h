#pragma once

#include "platform/async/resume_later.h"

#include <QCoreApplication>
#include <QObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A value that arrives later, awaited by one coroutine. Whoever owns the event that produces the value
// (a page closing, a dialog finishing, a widget being destroyed) calls complete() exactly when it happens;
// later calls are ignored. The waiter is resumed from the event loop (resumeLater), never from inside the caller
// of complete(): completion often happens in a destructor or a signal handler, where running the awaiting
// flow would re-enter half-finished code.
//
// Awaiting something that never completes never returns: tie the result to the object that should complete it
// with completeWhenDestroyed(), so that the waiter still hears when that object goes away first.
template<typename T>
class PendingResult
{
public:
    PendingResult()
        : m_state(std::make_shared<State>())
    {
    }

    bool isCompleted() const { return m_state->value.has_value(); }

    void complete(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        resumeLater(std::exchange(m_state->waiter, nullptr));
    }

    // Completes with `value` when `owner` is destroyed before anything else completed the result.
    void completeWhenDestroyed(QObject *owner, T value) const
    {
        // The application object is the context: it outlives the owner, whose going away ends the link.
        QObject::connect(owner, &QObject::destroyed, QCoreApplication::instance(),
                         [result = *this, value] { result.complete(value); });
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
            T await_resume() { return std::move(*state->value); }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

    std::shared_ptr<State> m_state;
};
