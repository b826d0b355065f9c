#include "platform/async/pending_operation.h"

#include "platform/async/abandoned_error.h"
#include "platform/async/resume_later.h"

#include <utility>

PendingOperation::PendingOperation() = default;

PendingOperation::~PendingOperation() = default;

void PendingOperation::finish(std::exception_ptr failure)
{
    if (isDone())
        return;
    m_state = State::finished;
    m_failure = std::move(failure);
    // Finishing happens inside the owner's own flow, which must reach its end before the waiters run on.
    const QList<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
    for (const std::coroutine_handle<> waiter : waiters)
        resumeLater(waiter);
}

void PendingOperation::abandon()
{
    if (isDone())
        return;
    m_state = State::abandoned;
    m_failure = std::make_exception_ptr(AbandonedError());
    // Abandoning happens in the owner's destructor, where the waiting flows must not run yet either.
    const QList<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
    for (const std::coroutine_handle<> waiter : waiters)
        resumeLater(waiter);
}

QCoro::Task<> PendingOperation::wait(std::shared_ptr<PendingOperation> operation)
{
    co_await Awaiter{operation.get()};
    if (operation->m_failure)
        std::rethrow_exception(operation->m_failure);
}
