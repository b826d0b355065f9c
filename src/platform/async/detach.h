#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace DetachDetail {

void logFailure(const QByteArray &origin, const std::exception_ptr &failure);
QByteArray originOf(const QObject *context);

// True when the task ended without throwing.
QCoro::Task<bool> logged(QCoro::Task<> task, QByteArray origin);

template <typename T>
QCoro::Task<std::optional<T>> logged(QCoro::Task<T> task, QByteArray origin)
{
    std::optional<T> result;
    try {
        T value = co_await task;
        result.emplace(std::move(value));
    } catch (...) {
        logFailure(origin, std::current_exception());
    }
    co_return result;
}

} // namespace DetachDetail

// Lets background work run on without anybody awaiting it (a timer's refresh, an upload nobody waits for). QCoro drops
// what such a task throws; here it is logged (category "zelvora.async", naming the context's class) and never lost.
// The continuation, when given, runs with the task's result once it finishes without throwing, and only while
// `context` lives: it may touch the context freely.
//
//   detach(this, refreshInBackground());
//   detach(this, m_catalog.getThemes(), [this](const QList<AppThemeCatalogItem> &themes) { showThemes(themes); });
template <typename T, typename Continuation>
void detach(QObject *context, QCoro::Task<T> task, Continuation continuation)
{
    QByteArray origin = DetachDetail::originOf(context);
    if constexpr (std::is_void_v<T>) {
        QCoro::connect(DetachDetail::logged(std::move(task), std::move(origin)), context,
                       [continuation = std::move(continuation)](bool finished) {
                           if (finished)
                               continuation();
                       });
    } else {
        QCoro::connect(DetachDetail::logged(std::move(task), std::move(origin)), context,
                       [continuation = std::move(continuation)](std::optional<T> result) {
                           if (result)
                               continuation(std::move(*result));
                       });
    }
}

template <typename T>
void detach(QObject *context, QCoro::Task<T> task)
{
    detach(context, std::move(task), [](auto &&...) {});
}
