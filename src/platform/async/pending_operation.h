#pragma once

#include <QCoroTask>
#include <QList>

#include <coroutine>
#include <exception>
#include <memory>

// One operation that several callers wait for together (a token refresh, a write to the secure store). Its owner keeps
// it in a shared pointer while it runs and calls finish(), with the failure if any; waiters share the pointer and
// co_await wait(), which rethrows that failure. Waiters resume from the event loop (resumeLater), as a PendingResult's
// does, never inside finish(): the owner's flow runs on to its end first.
//
// An owner that goes away first calls abandon() (in its destructor): the waiters then fail with AbandonedError, resumed
// from the event loop, instead of waiting for ever; a finish() after that changes nothing.
class PendingOperation
{
public:
    PendingOperation();
    ~PendingOperation();

    PendingOperation(const PendingOperation &) = delete;
    PendingOperation &operator=(const PendingOperation &) = delete;

    bool isDone() const { return m_state != State::running; }
    // The waiters resume from the event loop, after this call.
    void finish(std::exception_ptr failure = nullptr);
    void abandon();

    static QCoro::Task<> wait(std::shared_ptr<PendingOperation> operation);

private:
    enum class State { running, finished, abandoned };

    struct Awaiter {
        PendingOperation *operation;
        bool await_ready() const noexcept { return operation->isDone(); }
        void await_suspend(std::coroutine_handle<> waiter) { operation->m_waiters.append(waiter); }
        void await_resume() const noexcept {}
    };

    State m_state = State::running;
    std::exception_ptr m_failure;
    QList<std::coroutine_handle<>> m_waiters;
};
