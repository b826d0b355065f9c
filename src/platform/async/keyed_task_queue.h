#pragma once

#include "platform/async/abandoned_error.h"
#include "platform/async/flow_guard.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The turn of one job in a KeyedTaskQueue lane: the next job of the key waits until it opens. The queue closes every
// turn still waited for when it goes away.
class KeyedTaskTurn
{
public:
    bool isOpen() const { return m_state == State::open; }
    bool isClosed() const { return m_state == State::closed; }
    // Resumes the job waiting for this turn at once, inside this call.
    void open();
    // Resumes the waiting job from the event loop: closing happens in a destructor, where the job must not run.
    void close();

    auto operator co_await()
    {
        struct Awaiter {
            KeyedTaskTurn *turn;
            bool await_ready() const noexcept { return turn->m_state != State::waiting; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { turn->m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    enum class State { waiting, open, closed };

    State m_state = State::waiting;
    std::coroutine_handle<> m_waiter;
};

// Runs background jobs one after another per key (a user, say): a job starts only once every job added before it
// under the same key has finished, so an older write can never land after a newer one. Jobs of different keys run
// independently. A job is a function that starts the work when called, because tasks start as soon as they exist.
//
// The queue may go away while jobs are pending (its owner closes mid-write): the running job finishes without touching
// the queue, and every job still waiting never starts and fails with AbandonedError instead, from the event loop.
// (The turns are an ordering primitive, not a guard of the owner: a job still takes its own FlowGuard when it touches
// its owner after a wait.)
class KeyedTaskQueue : public QObject
{
    Q_OBJECT

public:
    explicit KeyedTaskQueue(QObject *parent = nullptr);
    ~KeyedTaskQueue() override;

    template <typename T>
    QCoro::Task<T> run(QString key, std::function<QCoro::Task<T>()> job);

    // No job of this key is waiting or running.
    bool isIdle(const QString &key) const;
    // Jobs of this key waiting or running.
    int pendingCount(const QString &key) const;

Q_SIGNALS:
    void idle(const QString &key);

private:
    // One turn per pending job, oldest first.
    using Lane = QList<std::shared_ptr<KeyedTaskTurn>>;

    std::shared_ptr<KeyedTaskTurn> lastTurn(const QString &key) const;
    std::shared_ptr<KeyedTaskTurn> enqueue(const QString &key);
    void finish(const QString &key, const std::shared_ptr<KeyedTaskTurn> &turn);

    QHash<QString, Lane> m_lanes;
};

template <typename T>
QCoro::Task<T> KeyedTaskQueue::run(QString key, std::function<QCoro::Task<T>()> job)
{
    const FlowGuard guard(this);
    const std::shared_ptr<KeyedTaskTurn> previous = lastTurn(key);
    const std::shared_ptr<KeyedTaskTurn> mine = enqueue(key);
    if (previous) {
        co_await *previous;
        if (previous->isClosed())
            throw AbandonedError();   // the queue is gone, and with it the owner this job would work for
    }

    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await job();
            result.emplace(true);
        } else {
            T value = co_await job();
            result.emplace(std::move(value));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard.alive())
        finish(key, mine);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}
